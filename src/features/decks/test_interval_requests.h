#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>

// What the test interval sheet asks of the server, and what a failure tells the learner.
namespace TestIntervalRequests {

inline const QList<int> kOptions{12, 18, 24};

// The highlighted option when the sheet opens: the deck's interval, 24 when it has none.
int initialSelection(int currentInterval);

enum class Outcome {
    saved,
    notSaved,     // refused, an error reply, never sent or no connection
    mayHaveSaved, // no answer in time: the server may have applied it
};

// Stores the deck's interval in hours.
QCoro::Task<Outcome> updateInterval(QString boxUgid, int hours);
// Makes the deck's next test due at once.
QCoro::Task<Outcome> subtractTimeAndStartTest(QString boxUgid);

// How a failed request ended for the learner.
Outcome outcomeOf(std::exception_ptr error);

} // namespace TestIntervalRequests

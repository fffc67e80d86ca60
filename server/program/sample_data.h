#pragma once

#include <QString>
#include <QStringList>

class CalendarPart;
class ServerModel;
class TodoPart;

// The sample learner and the sample decks, loaded at every start before the journal.
namespace SampleData {

inline const QString kLearner = QStringLiteral("sample-learner");

// Reads every deck file in `folder`/decks; the English one (else the first by name) is due for
// a test, the others were tested a while ago. Returns the problems found (a file that cannot be read).
QStringList load(ServerModel &model, const QString &folder);

// The planner's samples from `folder`/calendar: the learner subscribed to a class timetable and a
// study group, a holidays calendar at kHolidaysAddress to add, and a few dated tasks for the feed.
inline const QString kHolidaysAddress = QStringLiteral("https://samples.tavora.app/holidays.ics");
void loadCalendars(CalendarPart &calendars, const QString &folder);

// The todo samples from `folder`/todo/todo.json: three lists and their tasks, due days counted
// from today.
void loadTodos(TodoPart &todos, const QString &folder);

} // namespace SampleData

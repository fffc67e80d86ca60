#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

// The figures of an end-of-test report: a list whose first entry holds the integers
// "countCarryTempOne" (cards answered) and "countPositionOne" (answered wrong, back to level
// 1), and whose optional second entry may hold "updateCount" (new cards the server added).
struct ReportValues {
    // Why a report cannot be shown: its shape or a count of another type.
    class Unreadable : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    int total = 0;
    int toReview = 0;
    int known = 0;
    bool perfect = true;
    // known / total, 0 for an empty test.
    double share = 0;
    // The whole part of share × 100 (two of three is 66).
    int percent = 0;
    std::optional<int> updateCount;

    // Throws Unreadable for anything but the report's shape; absent or null counts are 0.
    static ReportValues read(const QJsonValue &report);
    // The report a test shows when the server's does not come: every answer carried, the
    // don't-knows back to level 1, no update count.
    static QJsonArray localReport(int knowCount, int dontKnowCount);
    // Whether the new-cards row and box show.
    bool showsNewCards() const { return updateCount.value_or(0) > 0; }
};

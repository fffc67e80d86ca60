#pragma once

#include <QCoroTask>

// The record of the days the learner used the app: a JSON map of local "yyyy-MM-dd" dates to
// true under "user_activity_streak". Only the marking of today lives here so far; the streak's
// sync and its screens build on the same record.
class ActivityStreakService
{
public:
    static QCoro::Task<> markTodayAsActive();

    // Stand-ins until the progress subsystem syncs the streak: nothing is ever due.
    static bool needsSync();
    static QCoro::Task<> fullSync();
};

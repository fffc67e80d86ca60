/*
 * Checks the helpers that turn focus values into what the user sees and typed input back into
 * seconds: durations, minute fields, goals, the week line and the timer's ring and labels. The
 * cases are mostly tables of an input beside its exact output, and texts are looked up for a named
 * language so the machine's own language doesn't matter. A goal draft keeps state between calls,
 * so the order of its calls counts. The source for the first weekday is shared by the whole
 * process, and a test that sets it must clear it again.
 */
#include "features/productivity/focus/focus_engine.h"
#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_week.h"

#include "l10n/app_localizations.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(FocusFormatTest, DurationsShowWholeMinutesBelowAnHourAndHoursWithMinutesFromThere)
{
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // Seconds are cut and not rounded, so 3599 s is still 59 min, and a negative value reads as 0
    // min. Hours don't turn into days: 90061 s is 25 x 3600 + 60 + 1 and reads as 25 h 1 min.
    const struct {
        qint64 seconds;
        const char *text;
    } cases[] = {
        {-5, "0 min"}, {59, "0 min"}, {3599, "59 min"}, {3600, "1 h 0 min"}, {5400, "1 h 30 min"}, {90061, "25 h 1 min"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatFocusDuration(*en, c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

TEST(FocusFormatTest, TypedMinutesTakeOneToSixDigitsOfAnyArabicFormWithinTheBounds)
{
    // The digit count is checked as well as the value: 0000025 would be 25 but has seven digits,
    // while 007 passes. Spaces around the number are dropped, but one inside it, a sign or a
    // decimal point makes the input invalid.
    const struct {
        const char *text;
        std::optional<int> minutes;
    } cases[] = {
        {" 25 ", 25},
        {"\u0662\u0665", 25}, // Arabic-Indic two, five
        {"\u06F1\u06F2", 12}, // Persian one, two
        {"007", 7},
        {"0", std::nullopt},
        {"601", std::nullopt},
        {"0000025", std::nullopt},
        {"2 5", std::nullopt},
        {"+5", std::nullopt},
        {"-5", std::nullopt},
        {"5.0", std::nullopt},
        {"", std::nullopt},
        {"\uFF12\uFF15", std::nullopt}, // full-width digits stay as they are
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseFocusMinutes(QString::fromUtf8(c.text), 1, 600), c.minutes) << c.text;
    // Only the two Arabic digit forms change. The emoji needs two UTF-16 units and must come
    // through whole.
    EXPECT_EQ(normalizeDigits(QString::fromUtf8("a\u0663b\u06F4 Zß😀")), QString::fromUtf8("a3b4 Zß😀"));
}

TEST(FocusFormatTest, TheGoalKeepsItsExactSecondsOnlyWhileUntouchedAndShowable)
{
    const auto timer = [](int seconds, std::optional<FocusGoalPeriod> period) {
        FocusTimer t;
        t.goalSeconds = seconds;
        t.goalPeriod = period;
        return t;
    };
    // One step is 1800 s. A goal of 4000 s shows as 2 steps, yet saving it untouched stores 4000
    // and not 3600. Choosing another period starts from that period's own default, which is 4
    // steps for a day and 20 for a week. Twenty hours would be 40 steps and is held at the daily
    // maximum of 32.
    const struct {
        const char *what;
        FocusTimer timer;
        std::optional<FocusGoalPeriod> choose;
        std::optional<int> steps; // set on the chosen period
        int shown;
        int stored;
    } cases[] = {
        {"weekly 1.5 h untouched", timer(5400, FocusGoalPeriod::week), FocusGoalPeriod::week, {}, 3, 5400},
        {"an odd length kept", timer(4000, FocusGoalPeriod::week), FocusGoalPeriod::week, {}, 2, 4000},
        {"daily chosen instead", timer(5400, FocusGoalPeriod::week), FocusGoalPeriod::day, {}, 4, 7200},
        {"stepped away and back", timer(5400, FocusGoalPeriod::week), FocusGoalPeriod::week, 4, 4, 7200},
        {"no goal chosen", timer(5400, FocusGoalPeriod::week), std::nullopt, {}, 0, 0},
        // A period with 0 s shows one step: saving stores what is shown, not 0.
        {"0 s with a period", timer(0, FocusGoalPeriod::day), FocusGoalPeriod::day, {}, 1, 1800},
        // Above the maximum it shows the maximum and stores the maximum.
        {"above the maximum", timer(20 * 3600, FocusGoalPeriod::day), FocusGoalPeriod::day, {}, 32, 32 * 1800},
        {"below a step", timer(600, FocusGoalPeriod::month), FocusGoalPeriod::month, {}, 1, 1800},
        {"a new timer's weekly", timer(0, std::nullopt), FocusGoalPeriod::week, {}, 20, 36000},
    };
    for (const auto &c : cases) {
        FocusGoalDraft draft(c.timer);
        // Choosing the period the timer already has must not count as an edit, or the exact
        // seconds would be lost in the untouched rows.
        draft.setPeriod(c.choose);
        // After steps are set, the stored value is worked out from them: 4 x 1800 = 7200.
        if (c.steps)
            draft.setSteps(*c.steps);
        EXPECT_EQ(draft.steps(), c.shown) << c.what;
        EXPECT_EQ(draft.goalSeconds(), c.stored) << c.what;
    }
    FocusGoalDraft kept(timer(5400, FocusGoalPeriod::week));
    kept.setSteps(7);
    kept.setPeriod(FocusGoalPeriod::month);
    // The month hasn't been touched before, so it begins with its default of 80 steps and takes
    // nothing from the week's 7.
    EXPECT_EQ(kept.steps(), 80);
    kept.setPeriod(FocusGoalPeriod::week);
    EXPECT_EQ(kept.steps(), 7) << "each period keeps its own count";
}

TEST(FocusFormatTest, AFieldKeepsItsStoredSecondsUntilEditedAndGoalsReadInHalfHours)
{
    // The arguments are the typed text, the text first shown, the stored seconds and the bounds in
    // minutes. The typed text equals the shown one once its spaces are dropped, so the stored 90 s
    // is kept and does not become 120 s.
    EXPECT_EQ(focusFieldSeconds(QStringLiteral(" 2 "), QStringLiteral("2"), 90, 1, 1440), 90) << "a 90 s phase stays 90 s";
    EXPECT_EQ(focusFieldSeconds(QStringLiteral("3"), QStringLiteral("2"), 90, 1, 1440), 180);
    // With no stored seconds to keep, even unchanged text is turned into 2 x 60 s.
    EXPECT_EQ(focusFieldSeconds(QStringLiteral("2"), QStringLiteral("2"), std::nullopt, 1, 1440), 120);
    // Input that isn't a number gives 0, which is below the lowest valid length of 60 s and so
    // can't be mistaken for one.
    EXPECT_EQ(focusFieldSeconds(QStringLiteral("x"), QStringLiteral("2"), 90, 1, 1440), 0);
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    const struct {
        int steps;
        const char *text;
    } cases[] = {{1, "30 min"}, {2, "1 h"}, {3, "1 h 30 min"}, {32, "16 h"}};
    for (const auto &c : cases)
        EXPECT_EQ(focusGoalText(*en, c.steps), QString::fromLatin1(c.text)) << c.steps;
}

TEST(FocusWeekTest, TheWeekStartsOnSaturdayInArabicAndPersianAndAnotherRoomsSettingWins)
{
    // Weekdays count from 0 for Sunday to 6 for Saturday. Arabic and Persian ignore the number
    // passed in, while English takes it as it is.
    EXPECT_EQ(FocusWeek::defaultStart(QStringLiteral("ar"), 1), 6);
    EXPECT_EQ(FocusWeek::defaultStart(QStringLiteral("fa"), 0), 6);
    EXPECT_EQ(FocusWeek::defaultStart(QStringLiteral("en"), 0), 0);
    const QDate wednesday(2026, 3, 4);
    // The range goes back from the given day to the last start day and covers seven days. From
    // Wednesday 4 March, a Saturday start lies in the month before.
    EXPECT_EQ(FocusWeek::range(wednesday, 6), (QPair<QString, QString>{"2026-02-28", "2026-03-06"}));
    EXPECT_EQ(FocusWeek::range(wednesday, 0), (QPair<QString, QString>{"2026-03-01", "2026-03-07"}));
    EXPECT_EQ(FocusWeek::range(QDate(2026, 3, 2), 1).first, QStringLiteral("2026-03-02")) << "the first day starts today";
    EXPECT_EQ(FocusWeek::range(QDate(2026, 3, 8), 1).second, QStringLiteral("2026-03-08")) << "the last day ends today";
    // This source holds for the whole process. Its answer comes before both the language rule and
    // the number passed in.
    FocusWeek::setStartSource([](const QString &, int) { return std::optional<int>(1); });
    EXPECT_EQ(FocusWeek::startFor(QStringLiteral("ar"), 6), 1) << "a chosen Monday in every language";
    // Without this the chosen Monday would stay in force for tests that run later.
    FocusWeek::setStartSource({});
    EXPECT_EQ(FocusWeek::startFor(QStringLiteral("ar"), 1), 6);
}

TEST(FocusWeekTest, TheLineWritesTheLanguagesDigitsAndMentionsPomodorosOnlyWhenDone)
{
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // With no time at all the pomodoro count is left out, even when it is 3.
    EXPECT_EQ(FocusWeek::summary(*en, QStringLiteral("en"), 0, 3), QStringLiteral("No focus time yet"));
    // A few seconds do count as focus time, so the line shows 0 min and not the text for an empty
    // week.
    EXPECT_EQ(FocusWeek::summary(*en, QStringLiteral("en"), 59, 0), QStringLiteral("0 min"));
    EXPECT_EQ(FocusWeek::summary(*en, QStringLiteral("en"), 5400, 2), QStringLiteral("1 h 30 min · 2 pomodoros"));
    const auto ar = lookupAppLocalizations(AppLocale(QStringLiteral("ar")));
    EXPECT_TRUE(FocusWeek::summary(*ar, QStringLiteral("ar"), 5400, 12).contains(QString::fromUtf8("\u0661\u0662")));
    // Both the 1 hour of 5400 s and the count of 12 hold a 1, so a Latin digit left in either part
    // would be caught.
    EXPECT_FALSE(FocusWeek::summary(*ar, QStringLiteral("ar"), 5400, 12).contains(u'1'));
    // A week of 110 minutes reads in hours and minutes, in the language's digits.
    const struct {
        // 6600 s is 1 h 50 min. The Arabic and Persian rows differ in their digits as well as in
        // their words.
        const char *language;
        qint64 seconds;
        const char *line;
    } local[] = {
        {"ar", 600, "\u0661\u0660 \u062F"},
        {"ar", 6600, "\u0661 \u0633 \u0665\u0660 \u062F"},
        {"fa", 6600, "\u06F1 \u0633\u0627\u0639\u062A \u0648 \u06F5\u06F0 \u062F\u0642\u06CC\u0642\u0647"},
    };
    for (const auto &c : local) {
        const QString language = QString::fromLatin1(c.language);
        const auto l10n = lookupAppLocalizations(AppLocale(language));
        EXPECT_EQ(FocusWeek::summary(*l10n, language, c.seconds, 0), QString::fromUtf8(c.line)) << c.language << " " << c.seconds;
    }
    // A middle dot beside Arabic-Indic digits reads as their zero; those languages join with
    // their own comma.
    EXPECT_EQ(FocusWeek::summary(*ar, QStringLiteral("ar"), 660, 2), QString::fromUtf8("\u0661\u0661 \u062F\u060C \u0662 \u0628\u0648\u0645\u0648\u062F\u0648\u0631\u0648"));
    EXPECT_FALSE(FocusWeek::separator(QStringLiteral("fa")).contains(u'\u00B7'));
    EXPECT_EQ(FocusWeek::separator(QStringLiteral("en")), QStringLiteral(" · "));
    const auto no = lookupAppLocalizations(AppLocale(QStringLiteral("no")));
    // The expected number comes from QLocale for nb, so the test doesn't depend on which grouping
    // sign the locale data uses for 1200.
    EXPECT_TRUE(FocusWeek::summary(*no, QStringLiteral("no"), 3600, 1200).contains(QLocale(QStringLiteral("nb")).toString(1200)));
}

namespace {

// Sets the phase fields directly, so a row can hold a phase the engine might not start, such as a
// pomodoro planned for 0 s.
FocusTimer running(FocusKind kind, qint64 startedAt, int plannedSeconds)
{
    FocusTimer t;
    t.kind = kind;
    t.state = FocusState::running;
    t.phaseStartedAtMs = startedAt;
    t.phasePlannedSeconds = plannedSeconds;
    return t;
}

} // namespace

TEST(FocusFormatTest, RingsEmptyAsThePhaseRunsOutAndAStopwatchsFillsOnceAMinute)
{
    const qint64 start = 1'700'000'000'000;
    // Paused 30 s in, so the ring must stay at 30 / 60 = 0.5 however late it is asked.
    FocusTimer paused = running(FocusKind::stopwatch, start, 0);
    paused.state = FocusState::paused;
    paused.phasePausedAtMs = start + 30000;
    FocusTimer idleCountdown;
    idleCountdown.kind = FocusKind::countdown;
    FocusTimer idleStopwatch;
    idleStopwatch.kind = FocusKind::stopwatch;
    // A stopwatch's ring shows the part of the current minute: 90 s leaves 30 of 60, or 0.5, and a
    // whole minute is back at 0. For the other kinds the ring is 1 minus the progress, so 150 of
    // 600 s gives 0.25 and 0.75. Progress stops at 1 after the end, and a planned length of 0
    // gives 0 and a full ring instead of a division by zero.
    const struct {
        const char *what;
        FocusTimer timer;
        qint64 at;
        double progress;
        double ring;
    } cases[] = {
        {"a stopwatch 90 s in", running(FocusKind::stopwatch, start, 0), start + 90000, 0, 0.5},
        {"a stopwatch at a whole minute", running(FocusKind::stopwatch, start, 0), start + 60000, 0, 0},
        {"a paused stopwatch keeps its value", paused, start + 500000, 0, 0.5},
        {"an idle stopwatch", idleStopwatch, start, 0, 0},
        {"a countdown a quarter in", running(FocusKind::countdown, start, 600), start + 150000, 0.25, 0.75},
        {"a countdown past its end", running(FocusKind::countdown, start, 600), start + 700000, 1, 0},
        {"an idle countdown", idleCountdown, start, 0, 1},
        {"a phase planned for no time", running(FocusKind::pomodoro, start, 0), start + 1000, 0, 1},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(FocusEngine::progress(c.timer, c.at), c.progress) << c.what;
        EXPECT_DOUBLE_EQ(focusRingValue(c.timer, c.at), c.ring) << c.what;
    }
}

TEST(FocusFormatTest, RoundsDoneCountTheCycleAndABreakCountsItsRoundAndNamesFollowTheState)
{
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // During a focus the rounds before it count, so round 3 gives 2 and round 5, the first of the
    // next cycle, gives 0. In a break its own round counts as well, so the long break of round 4
    // shows 4 and not 0. Kinds without a cycle give 0 whatever their round. A paused timer reads
    // Paused in place of its phase or kind, while an idle one keeps the phase name.
    const struct {
        FocusKind kind;
        FocusPhase phase;
        FocusState state;
        int round;
        int done;
        const char *label;
    } cases[] = {
        {FocusKind::pomodoro, FocusPhase::focus, FocusState::running, 5, 0, "Focus"},
        {FocusKind::pomodoro, FocusPhase::shortBreak, FocusState::idle, 5, 1, "Short break"},
        {FocusKind::pomodoro, FocusPhase::focus, FocusState::running, 3, 2, "Focus"},
        {FocusKind::pomodoro, FocusPhase::shortBreak, FocusState::running, 3, 3, "Short break"},
        {FocusKind::pomodoro, FocusPhase::longBreak, FocusState::paused, 4, 4, "Paused"},
        {FocusKind::stopwatch, FocusPhase::focus, FocusState::running, 3, 0, "Stopwatch"},
        {FocusKind::countdown, FocusPhase::focus, FocusState::running, 1, 0, "Countdown"},
        {FocusKind::countdown, FocusPhase::focus, FocusState::paused, 1, 0, "Paused"},
    };
    for (const auto &c : cases) {
        FocusTimer t;
        t.kind = c.kind;
        t.phase = c.phase;
        t.state = c.state;
        t.round = c.round;
        t.roundsBeforeLongBreak = 4;
        EXPECT_EQ(focusRoundsDone(t), c.done) << c.label << " round " << c.round;
        EXPECT_EQ(focusStateLabel(*en, t), QString::fromLatin1(c.label)) << c.round;
    }
    EXPECT_EQ(focusKindName(*en, FocusKind::pomodoro), QStringLiteral("Pomodoro"));
    EXPECT_EQ(focusPhaseName(*en, FocusPhase::longBreak), QStringLiteral("Long break"));
}

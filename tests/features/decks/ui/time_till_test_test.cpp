/*
 * Puts the row that counts down to a deck's next test on a stage and reads its text, its ticking
 * state and how often it asks for a refresh. The due moment is the last finish plus an interval in
 * hours, and both the finish time and the row's idea of now follow the fixture's fake clock. Tests
 * therefore move time with clock.advance() and pump the event loop for showing, hiding and sheets.
 * The last two tests click the row's halves and look at which sheet lands on the stage.
 */
#include "features/decks/ui/time_till_test.h"

#include "features/decks/ui/balance_cards_setting_dialog.h"
#include "features/decks/ui/deck_stage.h"
#include "features/decks/ui/test_interval_settings.h"
#include "l10n/app_language.h"
#include "support/fake_clock.h"
#include "utils/iso_time.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class TimeTillTestRow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The language is global to the process, and the digits test leaves it at its last case,
        // so it is put back for the tests that follow.
        AppLanguage::setCurrent(QStringLiteral("en"));
        TestEnv::resetAll();
    }

    // A deck tested `agoSeconds` before now.
    TimeTillTest::Inputs deck(qint64 agoSeconds, int interval = 12, bool locked = false)
    {
        TimeTillTest::Inputs in;
        in.timeLastFinish = IsoTime::format(clock.now().addSecs(-agoSeconds));
        in.testTimeInterval = interval;
        in.boxUgid = QStringLiteral("box-1");
        in.themeName = QStringLiteral("default");
        in.isLocked = locked;
        return in;
    }

    // The pump gives the event loop time to show the row, so a caller can check the ticker right
    // away. The callback captures the fixture and counts into refreshes.
    TimeTillTest *make(const TimeTillTest::Inputs &in)
    {
        auto *row = stage.add(new TimeTillTest(in, [this] { ++refreshes; }));
        TestEnv::pump(20);
        return row;
    }

    // Declared before the stage, so fake time is in place when the stage is built and still there
    // while it is torn down.
    FakeClock clock;
    DeckStage stage;
    int refreshes = 0;
};

} // namespace

TEST_F(TimeTillTestRow, NeverTestedDeckShowsNothingAndNeverRefreshes)
{
    TimeTillTest::Inputs in = deck(0);
    // Without a finish time there is no moment to count towards: the row takes no height, and five
    // seconds of clock time bring neither a tick nor a refresh.
    in.timeLastFinish.clear();
    TimeTillTest *row = make(in);
    clock.advance(5000);
    EXPECT_EQ(row->height(), 0);
    EXPECT_EQ(row->statusText(), QString());
    EXPECT_FALSE(row->isTicking());
    EXPECT_EQ(refreshes, 0);

    // An unreadable time behaves the same.
    in.timeLastFinish = QStringLiteral("soon");
    row->setInputs(in);
    TestEnv::pump(20);
    EXPECT_FALSE(row->isTicking());
    EXPECT_EQ(row->statusText(), QString());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TimeTillTestRow, CountsDownTheDecksIntervalOrADay)
{
    // The deck was finished an hour ago: 12 h leaves 11:00:00, while 0 and -3 both fall back to a
    // day and leave 23:00:00.
    struct Case {
        const char *name;
        int interval;
        const char *text;
    } cases[] = {
        {"own interval", 12, "11:00:00 to Test"},
        {"interval 0", 0, "23:00:00 to Test"},
        {"negative interval", -3, "23:00:00 to Test"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TimeTillTest *row = make(deck(3600, c.interval));
        EXPECT_EQ(row->statusText(), QString::fromLatin1(c.text));
        EXPECT_TRUE(row->isTicking());
        clock.advance(1000);
        // One second on, the rows read 10:59:59 or 22:59:59; the seconds alone are compared so
        // that one check fits every case.
        EXPECT_EQ(row->remainingTime().right(2), QStringLiteral("59"));
        delete row;
    }
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TimeTillTestRow, APassedTestTimeIsReadyAndRefreshesOnceAfterTheFirstFrame)
{
    // Built by hand rather than with make(), so the count can be read before the row is on the
    // stage. Thirteen hours against an interval of twelve is an hour overdue, yet constructing the
    // row must not call back yet.
    auto *row = new TimeTillTest(deck(13 * 3600), [this] { ++refreshes; });
    EXPECT_EQ(refreshes, 0);
    stage.add(row);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return refreshes > 0; }, 2000));
    TestEnv::pump(50);
    EXPECT_EQ(row->statusText(), QStringLiteral("Test Ready"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(row->isTicking());

    // Rebuilds with the same deck values do not ask again; new values start over.
    row->setInputs(row->inputs());
    TestEnv::pump(50);
    EXPECT_EQ(refreshes, 1);
    TimeTillTest::Inputs later = row->inputs();
    // Twenty hours ago is overdue as well, but it is a different finish time, so the row asks a
    // second time.
    later.timeLastFinish = IsoTime::format(clock.now().addSecs(-20 * 3600));
    row->setInputs(later);
    TestEnv::pump(50);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(TimeTillTestRow, TheMomentItselfIsNotReadyTheFirstTickAfterIs)
{
    // Finished exactly twelve hours ago, so zero seconds are left. Zero still counts as waiting;
    // the row turns ready one second later, when the moment lies behind it.
    TimeTillTest *row = make(deck(12 * 3600, 12));
    EXPECT_FALSE(row->isTestReady());
    EXPECT_EQ(row->statusText(), QStringLiteral("00:00:00 to Test"));
    EXPECT_EQ(refreshes, 0);
    clock.advance(1000);
    EXPECT_TRUE(row->isTestReady());
    EXPECT_EQ(row->statusText(), QStringLiteral("Test Ready"));
    EXPECT_EQ(refreshes, 1);
    // Ready: the ticker is gone.
    EXPECT_FALSE(row->isTicking());
    clock.advance(5000);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TimeTillTestRow, PersianAndArabicCountInPersianDigits)
{
    // 18543 seconds, or 05:09:03; each part is below ten, so the padding zero is checked too. The
    // finish time is placed 43200 - 18543 = 24657 seconds back.
    const qint64 left = 5 * 3600 + 9 * 60 + 3;
    struct Case {
        const char *language;
        const char *time;
    } cases[] = {{"fa", "۰۵:۰۹:۰۳"}, {"ar", "۰۵:۰۹:۰۳"}, {"en", "05:09:03"}, {"de", "05:09:03"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        AppLanguage::setCurrent(QString::fromLatin1(c.language));
        TimeTillTest *row = make(deck(12 * 3600 - left, 12));
        EXPECT_TRUE(row->statusText().contains(QString::fromUtf8(c.time))) << row->statusText().toStdString();
        delete row;
    }
}

TEST_F(TimeTillTestRow, NoTickerRunsWhileTheRowIsOffScreen)
{
    TimeTillTest *row = make(deck(3600));
    ASSERT_TRUE(row->isTicking());
    stage.window.hide();
    clock.advance(1000);
    EXPECT_FALSE(row->isTicking());
}

TEST_F(TimeTillTestRow, ShownAgainItCatchesUpWithTheClockAndTicksEverySecond)
{
    // 90 seconds are left. Sixteen lines of arithmetic are not needed: 60 hidden seconds leave 30,
    // and one visible tick leaves 29.
    TimeTillTest *row = make(deck(12 * 3600 - 90));
    ASSERT_EQ(row->statusText(), QStringLiteral("00:01:30 to Test"));
    stage.window.hide();
    clock.advance(60'000);
    stage.window.show();
    TestEnv::pump(20);
    EXPECT_TRUE(row->isTicking());
    EXPECT_EQ(row->statusText(), QStringLiteral("00:00:30 to Test")) << "the minute it was hidden counts";
    clock.advance(1000);
    EXPECT_EQ(row->statusText(), QStringLiteral("00:00:29 to Test"));

    // Hidden past the moment: ready as soon as it shows, and the deck screen is asked once.
    stage.window.hide();
    clock.advance(60'000);
    // The moment passed 31 seconds ago, but a hidden row does not call back; the refresh waits
    // until it is shown.
    EXPECT_EQ(refreshes, 0);
    stage.window.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return refreshes > 0; }));
    TestEnv::pump(50);
    EXPECT_EQ(row->statusText(), QStringLiteral("Test Ready"));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TimeTillTestRow, ALockedDeckOpensOnlyTheStudySettings)
{
    TimeTillTest *row = make(deck(3600, 12, true));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->statusHalf().center());
    TestEnv::pump(20);
    // One route is the stage with no sheet open, so the click on the status half of a locked deck
    // opened nothing.
    EXPECT_EQ(stage.routes(), 1);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->settingsHalf().center());
    TestEnv::pump(20);
    ASSERT_NE(stage.topContent<BalanceCardsSettingDialog>(), nullptr);
    stage.topContent<BalanceCardsSettingDialog>()->cancelButton()->click();
    TestEnv::pump(20);
    EXPECT_EQ(stage.routes(), 1);
}

TEST_F(TimeTillTestRow, TheStatusHalfOpensTheIntervalSheetOnTheDecksInterval)
{
    // 18 differs from the default 12 of deck(), so the sheet must have taken its selection from
    // this row's inputs. Cancelling closes the sheet and asks for no refresh.
    TimeTillTest *row = make(deck(3600, 18));
    QTest::mouseClick(row, Qt::LeftButton, {}, row->statusHalf().center());
    TestEnv::pump(20);
    TestIntervalSettings *sheet = stage.topContent<TestIntervalSettings>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->selectedInterval(), 18);
    sheet->cancelButton()->click();
    TestEnv::pump(20);
    EXPECT_EQ(stage.routes(), 1);
    EXPECT_EQ(refreshes, 0);
}

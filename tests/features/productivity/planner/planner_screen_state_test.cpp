// The planner screen without its window: steps, keys, breakpoints, the one undo bar, the keyed
// loads and today kept current, over a fake todo side and the locale data's calendars.
#include "features/productivity/planner/planner_screen_state.h"

#include "features/productivity/planner/planner_provider.h"
#include "platform/calendar_native.h"
#include "platform/haptics.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "features/productivity/planner/planner_fake_todos.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The locale data's calendars, answering one turn of the loop later.
class LaterSide : public NativeSide
{
public:
    // Waits on a completer that a zero-length timer fires, then forwards the call unchanged to the
    // real calendar side. Because no answer is ready within the call that asked for it, a frame
    // that needs calendar data can't be finished at once, and a test can see the gap.
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override
    {
        Completer<bool> turn;
        // The lambda completes its own copy of the completer, so the wait below ends only once the
        // event loop has run the timer. Without a running loop the coroutine stays suspended,
        // which is why tests call settle() or runTask().
        QTimer::singleShot(0, [turn]() mutable { turn.complete(true); });
        co_await turn.wait();
        co_return co_await real->handle(method, arguments);
    }
    std::shared_ptr<CalendarNative> real = std::make_shared<CalendarNative>();
};

class PlannerScreenStateTest : public ::testing::Test
{
protected:
    // The order counts: the calendar side is installed and the shared calendar cache emptied
    // before the provider loads, and the screen state is built last, on a loaded provider. The
    // cache belongs to a singleton, so data from an earlier test would otherwise still be there.
    void SetUp() override
    {
        CalendarNative::install();
        PlannerCalendar::instance().clear();
        // The observer captures this fixture but is registered globally, so TearDown has to clear
        // it before the fixture is destroyed.
        Haptics::setObserver([this](Haptics::Kind) { ++haptics; });
        runTask(planner.ensureLoaded());
        state = std::make_unique<PlannerScreenState>(planner, todos.side(), std::nullopt);
        // The number is the locale's first weekday, counted from Sunday as 0, so 1 starts weeks on
        // Monday. The week expected further down, from 2024-03-11, depends on it.
        state->setLanguage(QStringLiteral("en"), 1);
    }
    void TearDown() override
    {
        state.reset();
        Haptics::setObserver({});
    }
    // Lets every started load and step finish.
    static void settle()
    {
        // One pass may only move a chain of awaits one link further, so the loop is run many
        // times. The count is a fixed bound and not a wait for completion: a longer chain would
        // need more passes.
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
    }
    QString shown() const { return state->shownDay(); }

    // Declared first so that it is in place before the planner and the state are built, and
    // outlives both. The day is a Friday, and the expected dates in these tests are counted from
    // it.
    FakeClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    PlannerProvider planner;
    FakeTodos todos;
    std::unique_ptr<PlannerScreenState> state;
    int haptics = 0;
};

} // namespace

TEST_F(PlannerScreenStateTest, QuickStepsEachStartFromTheLastTargetAndTheEdgesAreRefused)
{
    state->setView(PlannerView::month, std::nullopt, false);
    // Both steps are started before either is awaited. The second must count from the first one's
    // target, 2024-04-01, and not from the day still on show. Counting from the shown day would
    // end in April instead of on 2024-05-01.
    auto one = state->step(1);
    auto two = state->step(1);
    runTask(std::move(one));
    runTask(std::move(two));
    EXPECT_EQ(shown(), QStringLiteral("2024-05-01"));
    // The second argument asks for a haptic click. The two steps above left it out, so the count
    // after all three is one.
    runTask(state->step(-1, true));
    EXPECT_EQ(shown(), QStringLiteral("2024-04-01"));
    EXPECT_EQ(haptics, 1);

    // Past the planner's years nothing moves and nothing clicks.
    const struct {
        PlannerView view;
        const char *from;
        int delta;
    } edges[] = {
        {PlannerView::day, "2200-12-31", 1},
        {PlannerView::week, "2200-12-28", 1},
        {PlannerView::month, "2200-12-15", 1},
        {PlannerView::day, "1900-01-01", -1},
        {PlannerView::month, "1900-01-20", -1},
    };
    for (const auto &e : edges) {
        state->setView(e.view, QString::fromLatin1(e.from), false);
        // Cleared for each row, so that a click in one case can't be counted in the next.
        haptics = 0;
        runTask(state->step(e.delta, true));
        EXPECT_EQ(shown(), QString::fromLatin1(e.from)) << e.from;
        EXPECT_EQ(haptics, 0) << e.from;
    }
}

TEST_F(PlannerScreenStateTest, FlingsStepOnlyFromTheirSpeedAndMirrorRightToLeft)
{
    state->setView(PlannerView::day, std::nullopt, false);
    // The threshold of 350 is inclusive: 349 either way stays on the 15th. Left to right, a
    // negative velocity goes forward, so -350 lands on the 16th and 350 on the 14th. Right to left
    // swaps the two.
    const struct {
        double velocity;
        bool rtl;
        const char *lands;
    } cases[] = {
        {-349, false, "2024-03-15"}, {349, true, "2024-03-15"}, {-350, false, "2024-03-16"},
        {350, false, "2024-03-14"},  {-350, true, "2024-03-14"}, {350, true, "2024-03-16"},
    };
    for (const auto &c : cases) {
        // Goes back to the 15th first, so each landing day is one step from the same start.
        state->toToday();
        // swipe() hands back no task to await, so settle() has to carry the step it starts to its
        // end.
        state->swipe(c.velocity, c.rtl);
        settle();
        EXPECT_EQ(shown(), QString::fromLatin1(c.lands)) << c.velocity << " rtl " << c.rtl;
    }
}

TEST_F(PlannerScreenStateTest, KeysGoByTheirPlaceOnTheKeyboardAndPersianSwapsTheArrows)
{
    using K = PlannerKey;
    // A nonzero scan code decides alone, and the Qt key counts only when the code is 0. So code 58
    // means month even when it types a comma, while code 39 means nothing even when it types "d".
    const struct {
        quint32 scan;
        int qtKey;
        std::optional<K> key;
    } cases[] = {
        {40, Qt::Key_D, K::day},
        {25, Qt::Key_Z, K::week}, // AZERTY's key in W's place types "z"
        {58, Qt::Key_Comma, K::month},
        {46, Qt::Key_L, K::lists},
        {28, Qt::Key_T, K::today},
        {57, Qt::Key_N, K::add},
        {113, Qt::Key_Left, K::left},
        {114, Qt::Key_Right, K::right},
        {39, Qt::Key_D, std::nullopt}, // "d" typed from another key's place
        {0, Qt::Key_W, K::week}, // no scan code: the key itself
        {0, Qt::Key_X, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlannerKeys::keyOf(c.scan, c.qtKey), c.key) << c.scan;

    state->setLanguage(QStringLiteral("fa"), 6);
    state->setView(PlannerView::day, std::nullopt, false);
    // In Persian the left arrow moves forward, from the 15th to the 16th. The same key in English,
    // further down, goes from the 16th back to the 15th. The callback is left empty because arrows
    // never add.
    state->key(K::left, {});
    settle();
    EXPECT_EQ(shown(), QStringLiteral("2024-03-16"));
    state->setLanguage(QStringLiteral("en"), 1);
    state->setView(PlannerView::day, QStringLiteral("2024-03-16"), false);
    state->key(K::left, {});
    settle();
    EXPECT_EQ(shown(), QStringLiteral("2024-03-15"));

    // N adds to the day on show in the day view, else to today.
    QString added;
    state->setView(PlannerView::day, QStringLiteral("2024-03-20"), false);
    state->key(K::add, [&](const QString &day) { added = day; });
    EXPECT_EQ(added, QStringLiteral("2024-03-20"));
    // The view changes within the call, with no settling. The planner was last on the 20th, yet
    // adding from the week view gives today, the 15th.
    state->key(K::week, {});
    EXPECT_EQ(state->view(), PlannerView::week);
    state->key(K::add, [&](const QString &day) { added = day; });
    EXPECT_EQ(added, QStringLiteral("2024-03-15"));
}

TEST(PlannerBreakpoints, LayoutsPanelHeaderAndBoardChangeAtTheirWidths)
{
    using L = PlannerLayout;
    // The window's size and the width available are separate inputs. A 1400 by 599 window is a
    // phone despite its width, because its height is under 600. Otherwise a width of 1100 or more
    // gives the desktop layout.
    const struct {
        QSizeF window;
        double width;
        L layout;
    } layouts[] = {
        {{599, 1000}, 599, L::phone},     {{600, 1000}, 600, L::tablet},    {{1400, 599}, 1400, L::phone},
        {{1099, 800}, 1099, L::tablet},   {{1100, 800}, 1100, L::desktop},
    };
    for (const auto &c : layouts)
        EXPECT_EQ(PlannerBreakpoints::layoutFor(c.window, c.width), c.layout) << c.window.width() << "x" << c.window.height();
    EXPECT_FALSE(PlannerBreakpoints::panelFits(L::tablet, 899));
    EXPECT_TRUE(PlannerBreakpoints::panelFits(L::tablet, 900));
    // A phone layout gets no panel at any width tested, and below it keeps the compact header even
    // at 1400. The width limits matter only for the larger layouts.
    EXPECT_FALSE(PlannerBreakpoints::panelFits(L::phone, 1400));
    EXPECT_TRUE(PlannerBreakpoints::compactHeader(L::tablet, 999));
    EXPECT_FALSE(PlannerBreakpoints::compactHeader(L::tablet, 1000));
    EXPECT_TRUE(PlannerBreakpoints::compactHeader(L::phone, 1400));
    EXPECT_EQ(PlannerBreakpoints::boardColumns(899), 2);
    EXPECT_EQ(PlannerBreakpoints::boardColumns(900), 4);
}

TEST_F(PlannerScreenStateTest, OneUndoBarForTheLastChangeGoneAfterFiveSeconds)
{
    todos.put(QStringLiteral("a"), QStringLiteral("2024-03-10"));
    todos.put(QStringLiteral("b"), QStringLiteral("2024-03-11"));
    todos.put(QStringLiteral("c"), QStringLiteral("2024-03-12"));
    todos.put(QStringLiteral("d"), QStringLiteral("2024-03-15"));

    // "Move all to today": three tasks, one bar, one undo for all three.
    state->moveMany(todos.tasks.values().mid(0, 3), QStringLiteral("2024-03-15"));
    settle();
    ASSERT_TRUE(state->undoMessage().has_value());
    EXPECT_EQ(state->undoMessage()->kind, PlannerUndoMessage::movedTo);
    EXPECT_EQ(state->undoMessage()->dayLabel, QStringLiteral("Mar 15"));
    state->runUndo();
    EXPECT_EQ(todos.tasks[QStringLiteral("a")].dueDate, QStringLiteral("2024-03-10"));
    EXPECT_EQ(todos.tasks[QStringLiteral("c")].dueDate, QStringLiteral("2024-03-12"));
    EXPECT_FALSE(state->undoMessage().has_value());

    // A drop on the task's own day says nothing.
    state->move(todos.tasks[QStringLiteral("d")], QStringLiteral("2024-03-15"));
    settle();
    EXPECT_FALSE(state->undoMessage().has_value());

    // A later change replaces the bar: the earlier one can no longer be undone.
    state->toggle(todos.tasks[QStringLiteral("a")]);
    // Undo now reverts only the skip of b. The completion of a stays, because its undo was dropped
    // when the second bar took over.
    state->skip(todos.tasks[QStringLiteral("b")]);
    EXPECT_EQ(state->undoMessage()->kind, PlannerUndoMessage::markedWontDo);
    state->runUndo();
    EXPECT_TRUE(todos.tasks[QStringLiteral("a")].isCompleted);
    EXPECT_FALSE(todos.tasks[QStringLiteral("b")].isCompleted);

    // Reopening says nothing; completing again shows the bar for 5 s.
    state->toggle(todos.tasks[QStringLiteral("a")]);
    EXPECT_FALSE(todos.tasks[QStringLiteral("a")].isCompleted);
    EXPECT_FALSE(state->undoMessage().has_value());
    state->toggle(todos.tasks[QStringLiteral("a")]);
    // The bar must survive 4999 ms and be gone after one more, so its life is 5000 ms counted from
    // the last toggle.
    clock.advance(4999);
    EXPECT_TRUE(state->undoMessage().has_value());
    clock.advance(1);
    EXPECT_FALSE(state->undoMessage().has_value());
    // With the bar gone, undo has nothing to run and the task stays completed.
    state->runUndo();
    EXPECT_TRUE(todos.tasks[QStringLiteral("a")].isCompleted);

    // Deleted in the editor, then undone: back with its day.
    state->edited(todos.tasks[QStringLiteral("d")], PlannerEditorResult::deleted);
    EXPECT_FALSE(todos.tasks.contains(QStringLiteral("d")));
    EXPECT_EQ(state->undoMessage()->kind, PlannerUndoMessage::deleted);
    state->runUndo();
    // Indexing a missing key would insert an empty task, so comparing the day is what proves the
    // deleted task really came back.
    EXPECT_EQ(todos.tasks[QStringLiteral("d")].dueDate, QStringLiteral("2024-03-15"));
    // An editor closed without a result changes nothing, so it brings up no bar.
    state->edited(todos.tasks[QStringLiteral("d")], std::nullopt);
    EXPECT_FALSE(state->undoMessage().has_value());
}

TEST_F(PlannerScreenStateTest, APrefetchedWeekShowsAtOnceAndAnotherViewWaitsForItsFrame)
{
    // The locale data answering on a later turn, as a real companion does.
    MethodChannel::registerNativeSide(PlannerCalendar::kChannel, std::make_shared<LaterSide>());
    state->setView(PlannerView::week, std::nullopt, false);
    // The first refresh finds no frame and returns nothing, and the frame turns up once the loop
    // has run.
    EXPECT_FALSE(state->refresh().has_value());
    settle();
    const auto first = state->refresh();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->week.first(), QStringLiteral("2024-03-11"));
    settle(); // the neighbours are warmed meanwhile
    // No settle() between this step and the refresh: the next week can be there at once only if it
    // was loaded ahead of time.
    runTask(state->step(1));
    const auto next = state->refresh();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->week.first(), QStringLiteral("2024-03-18"));

    // A view without its frame shows nothing rather than the week.
    state->setView(PlannerView::month, std::nullopt, false);
    EXPECT_FALSE(state->refresh().has_value());
    settle();
    const auto month = state->refresh();
    ASSERT_TRUE(month.has_value());
    // March 2024 starts on a Friday, so Monday weeks run from 26 February to 31 March: 35 days,
    // five rows.
    EXPECT_EQ(month->weeks.size(), 5);
}

TEST_F(PlannerScreenStateTest, MidnightReachesTheViewsWithinAMinuteOrOnTabReturn)
{
    clock.setNow(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 30)));
    // Built again after the clock is set, so the new state starts its life thirty seconds before
    // midnight.
    state = std::make_unique<PlannerScreenState>(planner, todos.side(), std::nullopt);
    state->setLanguage(QStringLiteral("en"), 1);
    // The anchor is set on tomorrow, so that it turns into today when the date changes.
    state->setView(PlannerView::day, QStringLiteral("2024-03-16"), false);
    EXPECT_FALSE(state->showsToday());
    QSignalSpy changes(state.get(), &PlannerScreenState::changed);
    // A minute from 23:59:30 ends at 00:00:30 on the 16th, past midnight by less than the longest
    // delay allowed.
    clock.advance(60'000);
    EXPECT_EQ(state->today(), QStringLiteral("2024-03-16"));
    EXPECT_TRUE(state->showsToday()); // the anchor now is today
    // An anchor that has become today is dropped, so the view follows the current day from then on
    // instead of staying on a fixed date.
    EXPECT_FALSE(state->anchorDay().has_value());
    EXPECT_GE(changes.size(), 1);

    // Away from the tab the timer may not have run yet: the return catches up at once.
    state->setShown(false);
    clock.setNow(QDateTime(QDate(2024, 3, 17), QTime(0, 0, 5)));
    state->setShown(true);
    EXPECT_EQ(state->today(), QStringLiteral("2024-03-17"));
}

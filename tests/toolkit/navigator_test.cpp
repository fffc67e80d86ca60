/*
 * Drives a Navigator through pushes, pops, replacements and removals, and checks three things
 * together: the order of the stack, which waiting push is released with which result, and when
 * routes and their contents are deleted. The tests start each push as a task without waiting for
 * it and keep its Outcome, which is done once that route leaves the stack. The stack itself
 * changes within the call, while releases and deletions are looked at after TestEnv::pump has let
 * queued work run. Raw pointers to routes are therefore good only until the pump that follows
 * their closing.
 */
#include "toolkit/navigator.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A push awaited the way a screen awaits it: done once the route closes, with its result.
using Outcome = RunTask::State<QVariant>;

// The label has no parent when returned; the PageRoute it is handed to becomes its owner. Text and
// object name are the same, which helps to tell pages apart in a dump.
QWidget *page(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(text);
    return label;
}

// Bottom of the stack first, so the last name is that of the current route.
QStringList names(const Navigator &navigator)
{
    QStringList out;
    for (Route *r : navigator.routes())
        out << r->name();
    return out;
}

// Counts one kind of event on the objects it filters.
class EventCounter : public QObject
{
public:
    // The count is only pointed to, so it has to outlive the filter.
    EventCounter(QEvent::Type type, int *count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        // Returning false passes the event on to the widget, so counting changes nothing in its
        // behaviour.
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

class NavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Route::setAnimationsEnabled(false);
        window.resize(400, 700);
        navigator = new Navigator(&window);
        navigator->resize(window.size());
        window.show();
    }
    void TearDown() override
    {
        // Routes still open complete without a result when their window goes.
        delete navigator;
        TestEnv::pump();
    }

    // Starts the push without waiting for it, so the route is still open on return. The navigator
    // owns the returned route: don't use the pointer once the route has closed and events were
    // pumped. A caller that wants the push's result passes an outcome to fill; the others leave it
    // null.
    Route *pushNamed(const QString &name, std::shared_ptr<Outcome> *outcome = nullptr)
    {
        auto *route = new PageRoute(page(name), name);
        auto o = RunTask::startTask(navigator->push(route));
        if (outcome)
            *outcome = o;
        return route;
    }

    QWidget window;
    Navigator *navigator = nullptr;
};

} // namespace

TEST_F(NavigatorTest, ARouteTakesItsContentWhenPushedAndOwnsItEvenIfNeverPushed)
{
    QPointer<QLabel> kept = new QLabel(QStringLiteral("kept"));
    // Under an application style sheet, each reparenting takes a polished content's whole tree
    // through the style again; content is polished as soon as its layout asks for sizes.
    qApp->setStyleSheet(QStringLiteral("QLabel { padding: 1px; }"));
    // The sheet belongs to the whole application, so it is cleared however the test ends;
    // otherwise later tests would run styled.
    const auto noSheet = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    // Polished before the filter is installed, so the first polish is not counted, only what the
    // route and the push cause.
    kept->ensurePolished();
    int styleChanges = 0;
    // Qt drops the filter when the counter is destroyed, so the label, which lives until TearDown,
    // may outlast it.
    EventCounter counter(QEvent::StyleChange, &styleChanges);
    kept->installEventFilter(&counter);
    auto *route = new PageRoute(kept, QStringLiteral("kept"));
    EXPECT_EQ(route->content(), kept.data());
    RunTask::startTask(navigator->push(route));
    TestEnv::pump();
    // Moving the content into the route and then the route into the navigator would restyle it
    // twice and give 2.
    EXPECT_EQ(styleChanges, 1) << "restyled once, in its final place";
    EXPECT_EQ(kept->parentWidget(), route);
    EXPECT_EQ(Route::of(kept), route);
    EXPECT_TRUE(kept->isVisible()) << "shown with its route";

    // One that never reaches a navigator takes its content with it.
    QPointer<QLabel> dropped = new QLabel(QStringLiteral("dropped"));
    delete new PageRoute(dropped, QStringLiteral("dropped"));
    EXPECT_TRUE(dropped.isNull());
}

TEST_F(NavigatorTest, PushedRouteReturnsItsResultToTheAwaitingCaller)
{
    pushNamed(QStringLiteral("home"));
    auto *button = new QPushButton(QStringLiteral("Pick"));
    auto *picker = new PageRoute(button, QStringLiteral("picker"));
    // The route is looked up at the click, when the push has already put the button inside it. The
    // button is also the connection's context, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, button, [button] { Route::of(button)->close(QStringLiteral("deck-7")); });
    auto outcome = RunTask::startTask(navigator->push(picker));
    TestEnv::pump();
    EXPECT_FALSE(outcome->done);
    EXPECT_TRUE(navigator->isCurrent(picker));

    // The click leads to the button's deletion, so from here on its fate is read through the
    // guarded pointer.
    QPointer<QPushButton> shown(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(RunTask::waitFor(outcome));
    EXPECT_EQ(outcome->value, QVariant(QStringLiteral("deck-7")));
    EXPECT_EQ(names(*navigator), QStringList{QStringLiteral("home")});
    TestEnv::pump();
    EXPECT_TRUE(shown.isNull()) << "a closed route is deleted with its screen";
    EXPECT_TRUE(navigator->current()->isVisible());
}

TEST_F(NavigatorTest, PopHandsTheResultToThePushOfTheTopRouteOnly)
{
    std::shared_ptr<Outcome> home, first, second;
    pushNamed(QStringLiteral("home"), &home);
    pushNamed(QStringLiteral("first"), &first);
    pushNamed(QStringLiteral("second"), &second);

    EXPECT_TRUE(navigator->pop(42));
    TestEnv::pump();
    EXPECT_TRUE(second->done);
    EXPECT_EQ(second->value, QVariant(42));
    EXPECT_FALSE(first->done);

    EXPECT_TRUE(navigator->pop());
    // With only home left, pop returns false and leaves both the route and its waiting push alone,
    // hence home is not done below.
    EXPECT_FALSE(navigator->pop()) << "the last route stays";
    TestEnv::pump();
    EXPECT_TRUE(first->done);
    EXPECT_EQ(first->value, QVariant()) << "popped without a result";
    EXPECT_FALSE(home->done);
    EXPECT_EQ(names(*navigator), QStringList{QStringLiteral("home")});
}

TEST_F(NavigatorTest, ReplaceAndRemoveReshapeTheStackAndReleaseTheirWaiters)
{
    std::shared_ptr<Outcome> splash, login, settings;
    pushNamed(QStringLiteral("splash"), &splash);
    pushNamed(QStringLiteral("login"), &login);

    // The result given here goes to the push of login, the route replaced. The task started here
    // waits for home instead, and ends only when home itself leaves.
    auto replaced = RunTask::startTask(navigator->replace(new PageRoute(page(QStringLiteral("home")), QStringLiteral("home")), QStringLiteral("signed-in")));
    EXPECT_EQ(names(*navigator), (QStringList{QStringLiteral("splash"), QStringLiteral("home")}));
    Route *settingsRoute = pushNamed(QStringLiteral("settings"), &settings);
    pushNamed(QStringLiteral("legal"));

    // Taken from the middle of the stack, so legal stays current.
    navigator->remove(settingsRoute);
    EXPECT_EQ(names(*navigator), (QStringList{QStringLiteral("splash"), QStringLiteral("home"), QStringLiteral("legal")}));
    EXPECT_TRUE(navigator->isCurrent(navigator->routes().last()));

    // Routes go from the top down until the predicate accepts one, which stays: legal and home are
    // removed, splash is kept, and signin lands on it.
    auto signIn = RunTask::startTask(navigator->pushAndRemoveUntil(new PageRoute(page(QStringLiteral("signin")), QStringLiteral("signin")),
                                                          [](const Route *r) { return r->name() == QStringLiteral("splash"); }));
    EXPECT_EQ(names(*navigator), (QStringList{QStringLiteral("splash"), QStringLiteral("signin")}));

    // Nothing is accepted, so the whole stack goes, even the last route that pop would refuse to
    // close.
    auto alone = RunTask::startTask(navigator->pushAndRemoveUntil(new PageRoute(page(QStringLiteral("fresh")), QStringLiteral("fresh")),
                                                         [](const Route *) { return false; }));
    EXPECT_EQ(names(*navigator), QStringList{QStringLiteral("fresh")});

    TestEnv::pump();
    EXPECT_EQ(login->value, QVariant(QStringLiteral("signed-in")));
    EXPECT_TRUE(settings->done);
    EXPECT_EQ(settings->value, QVariant()) << "removed without a result";
    EXPECT_TRUE(replaced->done) << "home was removed on the way to sign-in";
    EXPECT_TRUE(splash->done);
    EXPECT_TRUE(signIn->done);
    EXPECT_FALSE(alone->done);
    EXPECT_EQ(window.findChildren<Route *>().size(), 1) << "removed routes are deleted";
}

TEST_F(NavigatorTest, ReplacingACoveredRouteKeepsWhatStandsOverIt)
{
    std::shared_ptr<Outcome> splash, sheet;
    Route *splashRoute = pushNamed(QStringLiteral("splash"), &splash);
    pushNamed(QStringLiteral("sheet"), &sheet);

    auto home = RunTask::startTask(
        navigator->replaceRoute(splashRoute, new PageRoute(page(QStringLiteral("home")), QStringLiteral("home")), 7));
    EXPECT_EQ(names(*navigator), (QStringList{QStringLiteral("home"), QStringLiteral("sheet")}));
    EXPECT_EQ(navigator->current()->name(), QStringLiteral("sheet")) << "what was opened over the splash stays on top";
    TestEnv::pump();
    EXPECT_EQ(splash->value, QVariant(7));
    EXPECT_FALSE(sheet->done);
    EXPECT_EQ(window.findChildren<Route *>().size(), 2) << "the replaced route is deleted";

    // Once the sheet goes, the route put beneath it is the one shown.
    navigator->pop();
    TestEnv::pump();
    ASSERT_EQ(names(*navigator), QStringList{QStringLiteral("home")});
    EXPECT_TRUE(navigator->current()->isVisible());
    // The home page was put in while covered, so this makes sure it was still laid out to the
    // navigator's full area.
    EXPECT_EQ(navigator->current()->content()->geometry(), navigator->rect());
    EXPECT_FALSE(home->done);

    // A route that has left the stack, though not yet deleted, is replaced by nothing.
    Route *leaving = pushNamed(QStringLiteral("leaving"));
    pushNamed(QStringLiteral("over"));
    navigator->remove(leaving);
    // No events were pumped since the remove, so the pointer still leads to a live route. The new
    // route is not put in, and its task ends at once rather than waiting for a page that never
    // opens.
    auto late = RunTask::startTask(
        navigator->replaceRoute(leaving, new PageRoute(page(QStringLiteral("login")), QStringLiteral("login"))));
    EXPECT_TRUE(late->done);
    EXPECT_EQ(names(*navigator), (QStringList{QStringLiteral("home"), QStringLiteral("over")}));
}

TEST_F(NavigatorTest, OpaquePageHidesTheRouteBelowOnceItHasComeIn)
{
    // Only this test needs the transition; SetUp turns animations off again for the next one.
    Route::setAnimationsEnabled(true);
    Route *home = pushNamed(QStringLiteral("home"));
    // The home page has to reach x = 0 first, so the slide watched below is that of details alone.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !home->content()->pos().x(); }));
    Route *details = pushNamed(QStringLiteral("details"));
    EXPECT_TRUE(home->isVisible()) << "visible while the new page slides in";
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !home->isVisible(); }, 2000));
    EXPECT_EQ(details->content()->pos(), QPoint(0, 0));

    navigator->pop();
    // Checked before events are pumped, so a route shown only after the leaving page has gone
    // would fail here.
    EXPECT_TRUE(home->isVisible()) << "shown again at once, under the leaving page";
    EXPECT_TRUE(navigator->isCurrent(home));
}

TEST_F(NavigatorTest, TaskThatFailsAfterItsScreenClosedTouchesNothingAndIsLogged)
{
    // The sleep below runs on this clock, so it ends when the test advances it and not by itself.
    FakeClock clock;
    DiagCapture log;
    pushNamed(QStringLiteral("home"));
    auto *status = new QLabel(QStringLiteral("loading"));
    auto *route = new PageRoute(status, QStringLiteral("deck"));
    RunTask::startTask(navigator->push(route));

    // The screen's load: waits for the server, which then fails.
    auto load = [](QPointer<QLabel> label) -> QCoro::Task<> {
        // The label is a parameter, so the coroutine's frame keeps its own QPointer across the
        // wait, and that pointer reads null once the screen is deleted.
        co_await ClockUtil::sleep(500);
        if (label)
            label->setText(QStringLiteral("loaded"));
        // Thrown whether or not the label is still there. Nobody awaits the task, so the log line
        // with the given prefix is the only trace of the failure.
        throw std::runtime_error("Request timed out");
    };
    Detached::start(load(status), QStringLiteral("[Deck] "));

    QPointer<QLabel> guard(status);
    navigator->pop();
    TestEnv::pump();
    // The screen must be gone before the clock moves, or the load would fail with its label still
    // alive and the case would not be tried.
    ASSERT_TRUE(guard.isNull());
    clock.advance(500);
    EXPECT_TRUE(log.contains(QStringLiteral("[Deck] unhandled failure: Request timed out")));
    EXPECT_EQ(names(*navigator), QStringList{QStringLiteral("home")});
}

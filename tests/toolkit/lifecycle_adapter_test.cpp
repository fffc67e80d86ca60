/*
 * Checks how window events become application lifecycle states, and when work put off until the
 * first frame is run. An adapter attached to a window reports to the one shared lifecycle hub, and
 * the tests read the hub's state, its change signal, or a list the queued work appends to. Work
 * runs at once when no frame is expected; otherwise it waits for the window's first frame, or
 * until the window or the start-up hold is gone.
 */
#include "toolkit/lifecycle_adapter.h"

#include "platform/app_lifecycle.h"
#include "support/qt_printers.h"
#include "support/test_env.h"
#include "toolkit/post_frame.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A value outside the five cases gives an empty string, which matches none of the expected lists.
QString name(AppLifecycleState s)
{
    switch (s) {
    case AppLifecycleState::resumed: return QStringLiteral("resumed");
    case AppLifecycleState::inactive: return QStringLiteral("inactive");
    case AppLifecycleState::hidden: return QStringLiteral("hidden");
    case AppLifecycleState::paused: return QStringLiteral("paused");
    case AppLifecycleState::detached: return QStringLiteral("detached");
    }
    return QString();
}

} // namespace

TEST(LifecycleAdapterTest, MainWindowChangesReachTheLifecycleHub)
{
    QWidget window;
    window.resize(300, 300);
    LifecycleAdapter adapter(&window);
    QStringList seen;
    QObject::connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, &window,
                     [&](AppLifecycleState s) { seen << name(s); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The hub is shared and showing the window may already have changed its state, so the test
    // sets a known one and then drops what was recorded on the way.
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    seen.clear();

    // Sending the events directly makes the result independent of the window manager, and
    // sendEvent returns after delivery, so the list can be compared without pumping.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&window, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("inactive"), QStringLiteral("resumed")}));

    seen.clear();
    window.showMinimized();
    TestEnv::pump(20);
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::paused);
    // Losing the focus while minimised stays a pause.
    QCoreApplication::sendEvent(&window, &deactivate);
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::paused);
    window.showNormal();
    TestEnv::pump(20);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), QStringLiteral("resumed"));
    // Neither the focus loss while minimised nor the restoring may announce a second pause.
    EXPECT_EQ(seen.count(QStringLiteral("paused")), 1);

    window.hide();
    // Read without pumping: hiding must have reached the hub by the time hide() returns.
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::paused);
    window.show();
    TestEnv::pump(20);
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::resumed);
}

TEST(LifecycleAdapterTest, WorkLeftForTheFirstFrameRunsOnceThatFrameIsOut)
{
    QStringList ran;
    // No window waits for a frame: the work runs at once.
    AppLifecycle::instance().afterFirstFrame(nullptr, [&] { ran << QStringLiteral("no window"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("no window")});

    ran.clear();
    QWidget window;
    window.resize(300, 300);
    bool painted = false;
    PostFrame::afterNextPaint(&window, [&] { painted = true; });
    new LifecycleAdapter(&window);
    auto *gone = new QObject;
    // The flag is captured by reference and read when the work runs, so the entry tells whether
    // the window's own post-paint step came earlier.
    AppLifecycle::instance().afterFirstFrame(&window, [&] { ran << QStringLiteral("first") << (painted ? QStringLiteral("painted") : QStringLiteral("not painted")); });
    AppLifecycle::instance().afterFirstFrame(gone, [&] { ran << QStringLiteral("gone"); });
    AppLifecycle::instance().afterFirstFrame(&window, [&] { ran << QStringLiteral("second"); });
    // Deleted while its work is still queued, so that work must be dropped without disturbing its
    // neighbours.
    delete gone;
    TestEnv::pump(20);
    EXPECT_TRUE(ran.isEmpty()) << "ran before the window showed";

    window.show();
    // The first work adds two entries and the second adds one, which makes three.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return ran.size() >= 3; }));
    // After the frame and after the window's own post-frame steps; a context gone drops its work.
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("painted"), QStringLiteral("second")}));

    ran.clear();
    // The first frame is out by now, so the work runs inside the call and the list is compared
    // straight away.
    AppLifecycle::instance().afterFirstFrame(&window, [&] { ran << QStringLiteral("later"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("later")});
}

TEST(LifecycleAdapterTest, WorkAskedForWhileStartUpHoldsTheFrameWaitsForTheWindowsFirstFrame)
{
    QStringList ran;
    QWidget window;
    window.resize(300, 300);
    {
        // As at start: the rooms ask before the window exists, the window comes within the hold.
        const AppLifecycle::FrameDue due;
        // A null context ran at once in the previous test; here the hold keeps it queued. The
        // adapter made before the block closes takes over the waiting, so the end of the hold does
        // not release the work.
        AppLifecycle::instance().afterFirstFrame(nullptr, [&] { ran << QStringLiteral("asked before the window"); });
        new LifecycleAdapter(&window);
    }
    TestEnv::pump(20);
    EXPECT_TRUE(ran.isEmpty()) << "the hold's end is no frame";
    window.show();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !ran.isEmpty(); }));
    EXPECT_EQ(ran, QStringList{QStringLiteral("asked before the window")});

    // A start-up that ends without a window holds nothing back either.
    ran.clear();
    {
        const AppLifecycle::FrameDue due;
        AppLifecycle::instance().afterFirstFrame(nullptr, [&] { ran << QStringLiteral("no window came"); });
        EXPECT_TRUE(ran.isEmpty());
    }
    // No adapter was made during this hold, so leaving the block runs the work, with no event loop
    // turn in between.
    EXPECT_EQ(ran, QStringList{QStringLiteral("no window came")});
}

TEST(LifecycleAdapterTest, WindowGoneBeforeItsFrameHoldsNothingBack)
{
    QStringList ran;
    // Lives outside the block so that it outlasts the window; work whose context is gone would be
    // dropped, not run.
    QObject context;
    {
        QWidget window;
        new LifecycleAdapter(&window);
        AppLifecycle::instance().afterFirstFrame(&context, [&] { ran << QStringLiteral("held"); });
        TestEnv::pump(20);
        EXPECT_TRUE(ran.isEmpty());
    }
    // The window was never shown. Its destruction has to release the work, and the pump gives that
    // release an event loop turn.
    TestEnv::pump(20);
    EXPECT_EQ(ran, QStringList{QStringLiteral("held")});
    AppLifecycle::instance().afterFirstFrame(&context, [&] { ran << QStringLiteral("at once"); });
    EXPECT_EQ(ran.last(), QStringLiteral("at once"));
}

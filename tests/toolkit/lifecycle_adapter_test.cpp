#include "toolkit/lifecycle_adapter.h"

#include "platform/app_lifecycle.h"
#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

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
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    seen.clear();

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
    EXPECT_EQ(seen.count(QStringLiteral("paused")), 1);

    window.hide();
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::paused);
    window.show();
    TestEnv::pump(20);
    EXPECT_EQ(AppLifecycle::instance().state(), AppLifecycleState::resumed);
}

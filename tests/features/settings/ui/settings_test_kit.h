#pragma once

#include "platform/method_channel.h"
#include "services/notification.h"
#include "support/app_window_test.h"
#include "support/recording_native_side.h"
#include "support/test_env.h"
#include "toolkit/named_routes.h"

#include <QPushButton>
#include <QTest>

#include <memory>

// The app's window with the notification companion recorded, for the settings pages' tests.
class SettingsWindowTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        MethodChannel::registerNativeSide(Notifications::kChannel, side);
        server.on("PUT", "/v1/gamification/profile-theme", FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
        server.on("GET", "/v1/authentication/user-info",
                  FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"email", "mina@example.com"}, {"username", "Mina"}}}}));
        server.on("GET", "/v1/analytics/ai-usage", FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    }
    void afterWindow() override { MethodChannel::unregisterNativeSide(Notifications::kChannel); }

    // Opens a settings page by its route name and answers it once it is on top.
    template<typename W>
    W *openRoute(const QString &name, const QVariantMap &args = {})
    {
        NamedRoutes::open(screen, name, args);
        return topAs<W>();
    }
    // A widget of the route on top, by its object name.
    template<typename W = QPushButton>
    W *onTop(const QString &name) const
    {
        W *found = nullptr;
        TestEnv::waitUntil([&] { return top() && (found = top()->findChild<W *>(name)) != nullptr; }, 3000);
        return found;
    }
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        TestEnv::pump();
    }
    bool routeOnTop(const QString &name) { return waitForRoute(name); }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
};

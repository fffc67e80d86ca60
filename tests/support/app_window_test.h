#pragma once

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "providers/connection.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"

#include <QStringList>
#include <QTest>

#include <memory>
#include <utility>

// For the widget tests: the app's window signed in against `server` with every room installed,
// and a blank page at the bottom of its stack for the screens under test to open over.
class AppWindowTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        Route::setAnimationsEnabled(false);
        Rooms::installAll(StartValues{});
        beforeWindow();
        app = std::make_unique<TavoraApp>();
        app->resize(windowSize());
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // The splash would route on its own and put its screen beneath what the test opens.
        if (const auto [page, name] = firstPage(); page) {
            screen = page;
            app->navigator()->replace(new PageRoute(page, name));
        }
        TestEnv::pump();
    }
    void TearDown() override
    {
        app.reset();
        TestEnv::pump();
        afterWindow();
        SignedInServerTest::TearDown();
    }

    // What a fixture puts in place once the rooms are installed (their installs give the real
    // engines and routes) and before the window opens; and takes away once it has closed.
    virtual void beforeWindow() {}
    virtual void afterWindow() {}
    virtual QSize windowSize() const { return {390, 844}; }
    // The page put at the bottom of the stack once the window shows, and its route's name: a
    // blank page unless the fixture gives its own. No page leaves the stack to the splash, whose
    // first route (the language choice on a first start) then lies beneath what the test opens.
    virtual std::pair<QWidget *, QString> firstPage() { return {new QWidget, QStringLiteral("blank")}; }

    Navigator *navigator() const { return app->navigator(); }
    Route *current() const { return navigator()->current(); }
    QStringList routeNames() const
    {
        QStringList names;
        for (const Route *r : navigator()->routes())
            names << r->name();
        return names;
    }
    bool waitForRoute(const QString &name) const
    {
        return TestEnv::waitUntil([&] { return current() && current()->name() == name; });
    }
    QWidget *top() const { return current() ? current()->content() : nullptr; }
    // The page on top once it is a W, or null after `ms`.
    template<typename W>
    W *topAs(int ms = 3000) const
    {
        W *found = nullptr;
        TestEnv::waitUntil([&] { return (found = qobject_cast<W *>(top())) != nullptr; }, ms);
        return found;
    }
    // The connection probe gets the same answer, so a probe in between changes nothing.
    void setOnline(bool online)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/"),
                  online ? FakeServer::Response::text("ok") : FakeServer::Response::text("down", 503));
        ConnectionProvider &connection = AppState::get<ConnectionProvider>();
        // A probe that left before the answer changed would bring back the old state.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));
        connection.setOnline(online);
    }
    // Pops every route above the blank page.
    void backToBlank()
    {
        while (current() && current()->content() != screen) {
            navigator()->pop();
            TestEnv::pump(50);
        }
    }

    std::unique_ptr<TavoraApp> app;
    QWidget *screen = nullptr;
};

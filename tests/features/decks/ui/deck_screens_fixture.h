#pragma once

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "providers/connection.h"
#include "server/model/deck_archive_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

// The app's window signed in against the server model, with a blank page at the bottom of its
// stack for the deck screens to open over.
class DeckScreensTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        Route::setAnimationsEnabled(false);
        Rooms::installAll(StartValues{});
        app = std::make_unique<TavoraApp>();
        app->resize(390, 844);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // The splash would route on its own and replace whatever the test opens on top of it.
        screen = new QWidget;
        app->navigator()->replace(new PageRoute(screen, QStringLiteral("blank")));
        TestEnv::pump();
    }
    void TearDown() override
    {
        app.reset();
        TestEnv::pump();
        SignedInServerTest::TearDown();
    }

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

    static QJsonObject deck(const QString &ugid, const QString &title, int cards = 5)
    {
        return QJsonObject{{"box_ugid", ugid}, {"box_title", title}, {"box_theme", "biology"},
                           {"time_created", "2026-01-05T09:00:00.000Z"}, {"total_cards_count", cards},
                           {"position_one_cards_count", cards}};
    }
    static void store(const QJsonObject &box) { runTask(DatabaseService::instance().saveBoxes({box})); }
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

    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    DeckArchivePart &serverArchive = model.use<DeckArchivePart>();
    std::unique_ptr<TavoraApp> app;
    QWidget *screen = nullptr;
};

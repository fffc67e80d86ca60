#pragma once

#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/study/fake_speech_engine.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// The app's window signed in against the server model, a blank page at the bottom of its
// stack, a recording speech engine and the taps given.
class StudyScreensTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        Route::setAnimationsEnabled(false);
        Rooms::installAll(StartValues{});
        speech = FakeSpeechEngine::install();
        Haptics::setObserver([this](Haptics::Kind kind) { taps << kind; });
        app = std::make_unique<TavoraApp>();
        app->resize(390, 844);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        screen = new QWidget;
        app->navigator()->replace(new PageRoute(screen, QStringLiteral("blank")));
        TestEnv::pump();
    }
    void TearDown() override
    {
        app.reset();
        TestEnv::pump();
        Haptics::setObserver({});
        SpeechEngine::setMaker({});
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
    int count(Haptics::Kind kind) const { return int(taps.count(kind)); }

    static QString side(const QString &text, const QString &image = QString())
    {
        QJsonObject o{{QStringLiteral("text"), text}};
        o.insert(QStringLiteral("image"), image.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(image));
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    static QJsonObject card(const QString &ugid, const QString &deck, int position, int failed, const QString &top = QString(),
                            const QString &bottom = QString())
    {
        return QJsonObject{{QStringLiteral("card_ugid"), ugid},
                           {QStringLiteral("box_ugid"), deck},
                           {QStringLiteral("card_top"), top.isEmpty() ? side(QStringLiteral("Q ") + ugid) : top},
                           {QStringLiteral("card_bottom"), bottom.isEmpty() ? side(QStringLiteral("A ") + ugid) : bottom},
                           {QStringLiteral("card_position"), position},
                           {QStringLiteral("test_failed_counter"), failed}};
    }
    static QJsonObject deck(const QString &ugid, const QString &title, const QJsonValue &bounds = QJsonValue())
    {
        QJsonObject o{{"box_ugid", ugid}, {"box_title", title}, {"box_theme", "english"}, {"time_created", "2026-01-05T09:00:00.000Z"}};
        if (!bounds.isUndefined())
            o.insert(QStringLiteral("test_positions"), bounds);
        return o;
    }
    static void store(const QJsonObject &box) { runTask(DatabaseService::instance().saveBoxes({box})); }
    void setOnline(bool online)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/"),
                  online ? FakeServer::Response::text("ok") : FakeServer::Response::text("down", 503));
        ConnectionProvider &connection = AppState::get<ConnectionProvider>();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));
        connection.setOnline(online);
    }

    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    std::unique_ptr<TavoraApp> app;
    QWidget *screen = nullptr;
    std::shared_ptr<SpeechLog> speech;
    QList<Haptics::Kind> taps;
};

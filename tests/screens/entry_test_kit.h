#pragma once

#include "app/rooms.h"
#include "app/start_up.h"
#include "app/tavora_app.h"
#include "l10n/localization_scope.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "services/database.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/memory_keychain.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The whole app on a fake server, with the keychain in memory: each test starts it and
// follows the routes the entry screens take.
class EntryScreensTest : public ::testing::Test
{
protected:
    // {"ugid":"u1","device_id":"dev-77"}
    static inline const QString kSession =
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1Z2lkIjoidTEiLCJkZXZpY2VfaWQiOiJkZXYtNzcifQ.c2ln");

    void SetUp() override
    {
        Route::setAnimationsEnabled(false);
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        AppConfig::overrideValue(QStringLiteral("legal_site"), server.baseUrl());
        server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::text("ok"));
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"),
                  FakeServer::Response::json(QJsonObject{{QStringLiteral("data"),
                                                          QJsonObject{{QStringLiteral("email"), QStringLiteral("ada@example.org")}}}}));
    }
    void TearDown() override
    {
        toasts.reset();
        app.reset();
        TestEnv::pump(20);
        // What the screens left running (the legal pages' caching) ends on this test's server,
        // and the state objects go while the server and the keychain are still there.
        TestEnv::resetAll();
    }

    void start(QSize size = QSize(420, 860))
    {
        Rooms::installAll(runTask(StartUp::readStartValues()));
        app = std::make_unique<TavoraApp>();
        app->resize(size);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        toasts = std::make_unique<RecordingToasts>();
    }

    QWidget *current() const
    {
        Route *route = app->navigator()->current();
        return route ? route->content() : nullptr;
    }

    template<typename T>
    T *waitFor(int timeoutMs = 8000)
    {
        TestEnv::waitUntil([&] { return qobject_cast<T *>(current()) != nullptr; }, timeoutMs);
        return qobject_cast<T *>(current());
    }

    const AppLocalizations &l10n() const { return LocalizationScope::root()->localizations(); }

    MemoryKeychain keychain;
    FakeServer server;
    std::unique_ptr<TavoraApp> app;
    std::unique_ptr<RecordingToasts> toasts;
};

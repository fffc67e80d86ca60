// A whole signed-in session, as sign-in, the splash screen and the home screen drive it, and
// then a look through every folder the app writes for the session token.
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "services/api.h"
#include "services/database.h"
#include "services/device.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Compares raw bytes of whole files, so a hit inside a database or another binary file counts as
// much as one in a text file. Hidden and system files are included, and a folder that does not
// exist simply gives an empty list.
QStringList filesHolding(const QString &root, const QByteArray &needle)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(needle))
            out << path;
    }
    return out;
}

} // namespace

TEST(SignedInSessionTest, TheTokenIsFoundInNoFolderOfTheAppAndNoLogLine)
{
    // The entry goes into a real keychain that other processes share. The process id in the
    // service name keeps test runs at the same time from reading or clearing each other's pair.
    AppConfig::overrideValue(QStringLiteral("keychain_service"),
                             QStringLiteral("tavora-session-%1").arg(QCoreApplication::applicationPid()));
    FakeServer server;
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    server.on(QStringLiteral("GET"), QStringLiteral("/"), Response::text("ok", 200));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"),
              Response::json(QJsonDocument::fromJson(R"({"data":{"tokenIsValid":true,"active":true}})").object()));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"),
              Response::json(QJsonDocument::fromJson(R"({"data":{"email":"a@b.c","username":"ann","location":"Oslo"}})").object()));
    // A 400 whose message complains about the token, so that the session also goes through the
    // error path, where a request's details could end up in a log line.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"),
              Response::json(QJsonDocument::fromJson(R"({"message":"Provided token is not correct!"})").object(), 400));
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), Response::json(QJsonObject{}));

    // The distinctive signature part and the whole token are both looked for.
    const QByteArray signature = "c2Vzc2lvbi1zZWNyZXQtb2YtYW5u";
    const QString token = TestToken::withPayload(R"({"ugid":"acct-ann","device_id":"dev-ann"})", signature);

    // Capturing starts before the token is first used and lasts until the final check, so log
    // lines from the whole session are covered.
    DiagCapture log;
    {
        // Sign-in: keep the pair, hold it for the run, record the owner.
        const QString deviceId = Device::deviceIdFromToken(token);
        // The device id is taken out of the token's own payload, where device_id is "dev-ann", and
        // is not passed in separately.
        ASSERT_EQ(deviceId, QStringLiteral("dev-ann"));
        runTask(SecureStorageService::saveCredentials(deviceId, token));
        // With memory-only storage the pair would never reach a keychain, and the later start
        // below would have nothing to read back, so the test stops here.
        ASSERT_FALSE(SecureStorageService::isMemoryOnly()) << "no keychain answered: run the tests through scripts/test";
        Session::set(token, deviceId);
        runTask(DatabaseService::instance().database());
        runTask(SessionCleanupService::ensureLocalDataOwner());

        // A later start: the splash screen reads the pair and checks the session.
        Session::clear();
        // Clearing the session alone is not enough. The storage service also forgets what it
        // holds, so the pair read next has to come from the keychain, as it would in a new
        // process.
        SecureStorageService::resetForTests();
        const StoredCredentials stored = runTask(SecureStorageService::getCredentials());
        ASSERT_EQ(stored.token, token);
        Session::set(*stored.token, *stored.deviceId);
        runTask(ApiService::get(QStringLiteral("/v1/authentication/find-status")));
        const QJsonObject info = runTask(ApiService::get(QStringLiteral("/v1/authentication/user-info")));
        const QJsonObject data = info.value(QStringLiteral("data")).toObject();
        // Pairs each preference key with the member of the reply it is filled from; the names
        // differ for two of the three, for example user_location from location.
        const QList<QPair<QString, QString>> profile = {{QStringLiteral("user_email"), QStringLiteral("email")},
                                                        {QStringLiteral("username"), QStringLiteral("username")},
                                                        {QStringLiteral("user_location"), QStringLiteral("location")}};
        for (const auto &[key, member] : profile)
            Preferences::instance().setString(key, data.value(member).toString());
        runTask(SessionCleanupService::ensureLocalDataOwner());

        // The home screen: the monitor probes, a call is rejected, an upload goes out.
        ConnectionProvider connection;
        connection.startMonitoring();
        // Waits for the first probe to end, so that its traffic and log lines belong to the
        // session being examined.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));
        EXPECT_THROW(runTask(ApiService::get(QStringLiteral("/v1/box/list/all"))), ApiException);
        runTask(ApiService::uploadFileWithFields(std::nullopt, {{QStringLiteral("text"), QStringLiteral("t")}}));
        // Shows that the token really travelled with a request. Without this, finding it nowhere
        // on disk could just mean that it was never used.
        ASSERT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/authentication/user-info"))[0].header(
                      QStringLiteral("Authorization")),
                  QStringLiteral("Bearer ") + token);
        // The database is closed before the folders are searched, so the scan reads files that
        // nothing is still writing to.
        runTask(DatabaseService::instance().closeAndReset());
    }

    const QStringList folders = {
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
        QDir::homePath(),
    };
    // The signature is part of the token, so looking for it alone also finds a file that holds the
    // whole token. The home folder may contain the others; reading a file twice does no harm.
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_TRUE(filesHolding(folder, signature).isEmpty()) << filesHolding(folder, signature).join(u' ').toStdString();
    }
    // The email did reach the preferences, so the session stored its profile data and the search
    // was not made over an app that had written nothing.
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("user_email")), QStringLiteral("a@b.c"));
    EXPECT_FALSE(log.lines().join(u'\n').contains(QString::fromLatin1(signature)));
    // The keychain outlives the process: the pair goes with the test.
    runTask(SecureStorageService::clearCredentials());
}

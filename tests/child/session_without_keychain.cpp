// Signs in with the token given as the first argument in whatever keychain the environment
// offers, makes one server call with it and prints what it saw:
//   memory_only=<0|1> told=<n> read_back=<0|1> call=<0|1>
// Diagnostic lines go to stderr, so the caller can look for the token there too.
#include "platform/app_config.h"
#include "services/api.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "utils/diag.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    if (argc < 2)
        return 2;
    const QString token = QString::fromUtf8(argv[1]);
    Diag::setSink([](const QString &line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); });

    RecordingToasts toasts;
    AppConfig::overrideValue(QStringLiteral("keychain_service"), QStringLiteral("tavora-child"));

    FakeServer server;
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/authentication/find-status"),
              FakeServer::Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("tokenIsValid"), true}}}}));
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    bool readBack = false;
    bool call = false;
    try {
        runTask(SecureStorageService::saveCredentials(QStringLiteral("device-x"), token));
        const StoredCredentials stored = runTask(SecureStorageService::getCredentials());
        readBack = stored.token == token && stored.deviceId == QStringLiteral("device-x");
        runTask(SecureStorageService::saveCredentials(QStringLiteral("device-x"), token));
        // A pair that did not come back shows as read_back=0 instead of a crashed child.
        Session::set(stored.token.value_or(QString()), stored.deviceId.value_or(QString()));
        runTask(ApiService::get(QStringLiteral("/v1/authentication/find-status")));
        call = server.requests().size() == 1
            && server.requests()[0].header(QStringLiteral("Authorization")) == QStringLiteral("Bearer ") + token;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
    }
    ApiService::network().clearConnectionCache();
    std::printf("memory_only=%d told=%d read_back=%d call=%d\n", SecureStorageService::isMemoryOnly() ? 1 : 0, int(toasts.shown.size()),
                readBack ? 1 : 0, call ? 1 : 0);
    return 0;
}

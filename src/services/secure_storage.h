#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

struct StoredCredentials {
    std::optional<QString> deviceId;
    std::optional<QString> token;
};

// Keeps the session pair across restarts in the desktop keychain. Entries an older
// installation left in the preferences store are moved into the keychain when read. When no
// keychain can keep them, the pair lives in memory for this run only and the user is told
// once; it is never written to the preferences, a file or a log line.
class SecureStorageService
{
public:
    static const QString kTokenKey;    // "macos_server_token"
    static const QString kDeviceIdKey; // "macos_device_id"

    static QCoro::Task<> saveCredentials(QString deviceId, QString token);
    static QCoro::Task<> saveToken(QString token);
    static QCoro::Task<> saveDeviceId(QString deviceId);
    static QCoro::Task<std::optional<QString>> getToken();
    static QCoro::Task<std::optional<QString>> getDeviceId();
    static QCoro::Task<StoredCredentials> getCredentials();
    static QCoro::Task<> clearCredentials();

    // The device identifier sign-in sends before the server has assigned one.
    static QString generateStableDeviceId();

    // Whether this run keeps the pair in memory because no keychain could.
    static bool isMemoryOnly();
    // Back to the start state of a run (tests).
    static void resetForTests();
};

#pragma once

#include <QJsonObject>

// The account's storage use on the drive; kept only in the preferences.
struct StorageInfo {
    qint64 usedBytes = 0;
    qint64 limitBytes = 0;

    static StorageInfo fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

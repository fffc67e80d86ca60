/*
 * Converts the two byte counts to and from JSON; both directions must use the same keys, or saved
 * counts would not be read back.
 */
#include "features/cloud_files/storage_info.h"

#include "models/json_read.h"

StorageInfo StorageInfo::fromJson(const QJsonObject &json)
{
    StorageInfo info;
    info.usedBytes = JsonRead::integer(json.value(QStringLiteral("usedBytes")));
    info.limitBytes = JsonRead::integer(json.value(QStringLiteral("limitBytes")));
    return info;
}

QJsonObject StorageInfo::toJson() const
{
    return QJsonObject{{QStringLiteral("usedBytes"), usedBytes}, {QStringLiteral("limitBytes"), limitBytes}};
}

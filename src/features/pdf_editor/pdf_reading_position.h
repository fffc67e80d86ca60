#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Where a learner was in one PDF, as the preferences and the server keep it. The newest copy
// (by the recording device's clock) wins.
struct ReadingPosition {
    int page = 1;                  // 1-based
    std::optional<int> pageCount;  // only when >= 1
    qint64 clientUpdatedAtMs = 0;

    // None unless a map with a readable page >= 1 and time >= 0; a bad page count is dropped.
    static std::optional<ReadingPosition> fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
    // Compact JSON with the keys in the order page, page_count, client_updated_at_ms.
    QByteArray toJsonText() const;
    bool operator==(const ReadingPosition &) const = default;
};

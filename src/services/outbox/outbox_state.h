#pragma once

// Shared by the queue's two halves (rows and replay); not for other callers.

#include "models/db_row.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

namespace OutboxDetail {

// Payload keys the replay adds to a creation row: it was sent at this time, and these
// same-named items already existed then (a JSON list of identifiers, as text).
inline const QString kSentAt = QStringLiteral("sentAt");
inline const QString kKnownBefore = QStringLiteral("knownBefore");
// The learner removed what the row would make while its request was out.
inline const QString kCancelled = QStringLiteral("cancelled");
// The server refused the upload for good; the reason it gave, shown to the learner.
inline const QString kFailed = QStringLiteral("failed");

struct State {
    bool running = false;
    std::optional<qint64> nextTryAt;
    // A Retry-After the server gave; even a forced replay waits for it.
    std::optional<qint64> serverWaitUntil;
    std::optional<qint64> inFlight;
    // The in-flight row was cancelled while its request was out.
    bool inFlightCancelled = false;
    // Rows whose last creation request this process saw end with an answer: nothing of it can
    // reach the server any more. A mark left by a killed process, or a request that timed
    // out, may still be applied after the next look.
    QSet<qint64> settledSends;
};

State &state();
void notifyChanged();

struct Row {
    qint64 id = 0;
    QString opType;
    QJsonObject payload;
    std::optional<QString> localFilePath;
    qint64 retryCount = 0;
    bool readable = true;
};

// A row as the queue reads it; `readable` is false when a column has an unexpected type or
// the payload is not a JSON object.
Row readRow(const DbRow &row);
std::optional<qint64> rowId(const DbRow &row);
std::optional<QJsonObject> decodePayload(const QVariant &payload);
QString encodePayload(const QJsonObject &payload);

// Whether any identifier field of the payload equals `ugid`.
bool namesIdentifier(const QJsonObject &payload, const QString &ugid);

} // namespace OutboxDetail

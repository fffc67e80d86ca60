#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// What a failed sync call means, in the one rule every productivity feature shares.
enum class SyncErrorKind {
    offline,   // no connection
    auth,      // the session is not accepted
    retriable, // a transient failure
    rejected,  // the server refused the request as such
};

SyncErrorKind classifySyncError(std::exception_ptr error);

// A server call that never shows a toast or the offline notice; its callers decide what a
// failure means. A GET carries no body; any other method sends the map given, or {}.
QCoro::Task<QJsonObject> silentApiCall(QString path, QString method = QStringLiteral("GET"),
                                       std::optional<QJsonObject> body = std::nullopt);

// silentApiCall as a value, so facades can be built on another request function in tests.
using SyncRequest =
    std::function<QCoro::Task<QJsonObject>(QString path, QString method, std::optional<QJsonObject> body)>;
SyncRequest silentApiRequest();

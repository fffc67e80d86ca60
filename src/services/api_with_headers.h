#pragma once

#include "platform/network_backend.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace ApiRequests {

// ApiService::get with headers of the caller's added to the session's (an Idempotency-Key that
// names one write however often it is sent).
QCoro::Task<QJsonObject> getWithHeaders(QString path, std::optional<QJsonValue> body, QString method, bool silent,
                                        NetworkBackend::Headers headers);

} // namespace ApiRequests

/*
 * Forwards a request to ApiService::get with the silent flag set; without a body, none is passed
 * on.
 */
#include "features/productivity/common/api_transport.h"

#include "services/api.h"

QCoro::Task<QJsonObject> apiTransport(QString path, QString method, std::optional<QJsonObject> body)
{
    std::optional<QJsonValue> sent;
    if (body)
        sent = QJsonValue(*body);
    co_return co_await ApiService::get(std::move(path), std::move(sent), std::move(method), true);
}

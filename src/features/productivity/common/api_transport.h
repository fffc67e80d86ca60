#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// How the planner and the todo sync send a request: path with its query, "GET", "POST", "PUT"
// or "DELETE", and a body. Failures are the REST client's ApiException; no toast is shown.
using ApiTransport = std::function<QCoro::Task<QJsonObject>(QString path, QString method, std::optional<QJsonObject> body)>;

// The REST client, silent.
QCoro::Task<QJsonObject> apiTransport(QString path, QString method, std::optional<QJsonObject> body);

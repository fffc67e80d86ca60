#include "services/api.h"

ApiException::ApiException(QString message_, std::optional<int> statusCode_, std::optional<QJsonObject> data_)
    : message(std::move(message_))
    , statusCode(statusCode_)
    , data(std::move(data_))
    , m_what(message.toUtf8())
{
}

bool ApiException::isOffline() const
{
    return !statusCode && message == QLatin1String("No internet connection");
}

// Placeholder until the REST client lands: every call fails as if offline.
QCoro::Task<QJsonObject> ApiService::get(QString, std::optional<QJsonValue>, QString, bool)
{
    throw ApiException(QStringLiteral("No internet connection"));
    co_return QJsonObject();
}

QCoro::Task<QJsonObject> ApiService::deleteCard(QString cardUgid)
{
    QJsonObject body;
    body.insert(QStringLiteral("cardUgid"), cardUgid);
    co_return co_await get(QStringLiteral("/v1/card"), QJsonValue(body), QStringLiteral("DELETE"));
}

QCoro::Task<QJsonObject> ApiService::uploadFileWithFields(std::optional<QString>, QVariantMap)
{
    throw ApiException(QStringLiteral("No internet connection"));
    co_return QJsonObject();
}

QCoro::Task<QJsonObject> ApiService::uploadFile(QString, QString)
{
    throw ApiException(QStringLiteral("No internet connection"));
    co_return QJsonObject();
}

void ApiService::showErrorSnackbar(const QString &) {}

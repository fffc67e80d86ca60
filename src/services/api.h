#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <optional>

// The one error type of server calls.
class ApiException : public std::exception
{
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt,
                          std::optional<QJsonObject> data = std::nullopt);

    const char *what() const noexcept override { return m_what.constData(); }

    QString message;
    std::optional<int> statusCode;
    std::optional<QJsonObject> data;

    // The request never reached the server ("No internet connection", no status).
    bool isOffline() const;

private:
    QByteArray m_what;
};

// The app's one REST client. Every call reads the session values and the base URL when it is
// built; every failure is an ApiException and, unless silent, one toast.
class ApiService
{
public:
    static QCoro::Task<QJsonObject> get(QString path, std::optional<QJsonValue> body = std::nullopt,
                                        QString method = QStringLiteral("GET"), bool silent = false);
    static QCoro::Task<QJsonObject> deleteCard(QString cardUgid);
    static QCoro::Task<QJsonObject> uploadFileWithFields(std::optional<QString> filePath, QVariantMap fields);
    static QCoro::Task<QJsonObject> uploadFile(QString path, QString filePath);

    static void showErrorSnackbar(const QString &text);
};

#pragma once

#include "platform/network_access.h"
#include "services/api_reply.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>

// How a server call failed. `refused`: a status above 399 with a JSON body; `replyError`: a
// reply that reports an error; `rejected`: a reply without the success its caller needs;
// `notSent`: the request was refused before it left (an identifier that names nothing).
enum class ApiErrorKind { refused, offline, timeout, invalidFormat, unexpected, replyError, rejected, notSent };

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
    // The reply's Retry-After as a wait from the moment it arrived, when it gave one.
    std::optional<qint64> retryAfterMs;
    // The failure's kind, and the HTTP status of any reply that arrived (also when
    // `statusCode` stays absent, as for a 2xx reply reporting an error or a non-JSON body).
    ApiErrorKind kind = ApiErrorKind::unexpected;
    std::optional<int> seenStatus;

    // No usable answer came from the server: no reply, a lost connection, a time-out or a
    // 5xx reply whose body is not JSON. Only these may fall back to working offline; every
    // other failure is the server's answer and reaches the caller.
    bool isUnreachable() const;
    static ApiException ofKind(ApiErrorKind kind, QString message, std::optional<int> seenStatus = std::nullopt);

    // The request never reached the server ("No internet connection", no status).
    bool isOffline() const;
    // The request ran past its deadline: the client gave up waiting.
    bool isTimeout() const { return m_timeout; }
    static ApiException timedOut(QString message);

private:
    QByteArray m_what;
    bool m_timeout = false;
};


// The texts the client shows in its toasts (the exception keeps the untranslated message).
enum class ApiText {
    errorOccurred,
    errorNoInternet,
    apiTimeout,
    apiInvalidResponse,
    errorUnexpected,
    apiFileUploadFailed,
    apiFileUploadTimeout,
    errorFileUploadUnexpected,
};

// The app's one REST client. Every call reads the session values and the base URL when it is
// built; every failure is an ApiException and, unless silent, one toast.
class ApiService
{
public:
    static QCoro::Task<QJsonObject> get(QString path, std::optional<QJsonValue> body = std::nullopt,
                                        QString method = QStringLiteral("GET"), bool silent = false);
    static QCoro::Task<QJsonObject> deleteCard(QString cardUgid);
    // A form's text fields, sent in this order.
    using FormFields = QList<QPair<QString, QString>>;
    // Bytes of the request body sent so far, and its whole size.
    using SendProgress = std::function<void(qint64 sent, qint64 total)>;
    // The fields in the caller's order, then the file (streamed from disk) as the last part.
    static QCoro::Task<QJsonObject> uploadFileWithFields(std::optional<QString> filePath, FormFields fields,
                                                         SendProgress onProgress = {});
    static QCoro::Task<QJsonObject> uploadFile(QString path, QString filePath);

    static void showErrorSnackbar(const QString &text);
    static void _showOfflineSnackbar();
    // The shown text of one of the client's messages in the user's language.
    static QString _localized(ApiText text);
    // A copy of the reply's "data" member when the reply is a map and that member is one.
    static std::optional<QJsonObject> _errorData(const QJsonValue &reply);

    // The total deadline of a JSON request to `path`, in milliseconds (RestDeadlines).
    static qint64 timeoutMsFor(const QString &path);
    // How a finished reply's transport error sorts; absent when a reply arrived, so that its
    // status and body decide. `deadlineHit` tells our own abort from any other.
    static std::optional<ApiFailure> failureOf(NetworkBackend::Error error, bool deadlineHit);
    // The content type of an AI upload, by the file's extension.
    static QString contentTypeFor(const QString &filePath);
    // A Retry-After header (seconds, or an HTTP date measured from the clock's now) as a wait
    // in milliseconds; none when absent or unreadable, never below 0.
    static std::optional<qint64> retryAfterMs(const QByteArray &header);
    // An identifier made safe to stand as one segment of a URL path. "", "." and ".." name no
    // record: they raise the silent unexpected failure, so the request never leaves.
    static QString pathSegment(const QString &identifier);
    // A file name that cannot end the quoted text of a Content-Disposition header, or the header.
    static QByteArray dispositionName(QString name);
    // A request to `path` under the base URL with the session's headers; `json` adds the JSON
    // content type. The session goes only over HTTPS, or to this machine: any other base URL
    // raises the not-sent failure and nothing leaves.
    static NetworkBackend::Request sessionRequest(const QString &path, bool json);
    // Whether the session's token and device may be sent to `url`: HTTPS, or plain HTTP to a
    // loopback host.
    static bool mayCarrySession(const QUrl &url);
    // Throws what a silent JSON request throws when it got no usable reply.
    [[noreturn]] static void throwFailure(ApiFailure failure);

    // The UI thread's one network manager, shared by every request the app builds.
    static NetworkAccess &network();
    // Loads the network module, the TLS library and its settings on a worker (a REST request
    // waits for that, off the UI thread); called once after the first frame, for the requests
    // of other services, which would load them on the calling thread.
    static void prepareTls();
};

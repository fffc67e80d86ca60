#include "net/qt_network_reply.h"

#include <QIODevice>
#include <QNetworkRequest>

namespace {

using NetworkBackend::Error;

Error errorOf(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply;
    switch (error) {
    case E::NoError: return Error::none;
    case E::ConnectionRefusedError: return Error::connectionRefused;
    case E::RemoteHostClosedError: return Error::remoteHostClosed;
    case E::HostNotFoundError: return Error::hostNotFound;
    case E::TimeoutError: return Error::timeout;
    case E::OperationCanceledError: return Error::operationCanceled;
    case E::SslHandshakeFailedError: return Error::sslHandshakeFailed;
    case E::TemporaryNetworkFailureError: return Error::temporaryNetworkFailure;
    case E::NetworkSessionFailedError: return Error::networkSessionFailed;
    case E::BackgroundRequestNotAllowedError: return Error::backgroundRequestNotAllowed;
    case E::TooManyRedirectsError: return Error::tooManyRedirects;
    case E::InsecureRedirectError: return Error::insecureRedirect;
    case E::UnknownNetworkError: return Error::unknownNetwork;
    case E::ProxyConnectionRefusedError: return Error::proxyConnectionRefused;
    case E::ProxyConnectionClosedError: return Error::proxyConnectionClosed;
    case E::ProxyNotFoundError: return Error::proxyNotFound;
    case E::ProxyTimeoutError: return Error::proxyTimeout;
    case E::ProxyAuthenticationRequiredError: return Error::proxyAuthenticationRequired;
    case E::UnknownProxyError: return Error::unknownProxy;
    case E::ProtocolUnknownError: return Error::protocolUnknown;
    case E::ProtocolFailure: return Error::protocolFailure;
    case E::ContentAccessDenied:
    case E::ContentOperationNotPermittedError:
    case E::ContentNotFoundError:
    case E::AuthenticationRequiredError:
    case E::ContentReSendError:
    case E::ContentConflictError:
    case E::ContentGoneError:
    case E::InternalServerError:
    case E::OperationNotImplementedError:
    case E::ServiceUnavailableError:
    case E::UnknownContentError:
    case E::UnknownServerError:
    case E::ProtocolInvalidOperationError:
        return Error::status;
    }
    return Error::other;
}

QNetworkRequest::RedirectPolicy policyOf(NetworkBackend::Redirects redirects)
{
    switch (redirects) {
    case NetworkBackend::Redirects::manual: return QNetworkRequest::ManualRedirectPolicy;
    case NetworkBackend::Redirects::noLessSafe: return QNetworkRequest::NoLessSafeRedirectPolicy;
    case NetworkBackend::Redirects::sameOrigin: return QNetworkRequest::SameOriginRedirectPolicy;
    case NetworkBackend::Redirects::manager: break;
    }
    return QNetworkRequest::NoLessSafeRedirectPolicy;
}

} // namespace

QtNetworkReply::QtNetworkReply(QNetworkReply *reply)
    : m_reply(reply)
{
    // Each event is copied before it runs: the handler may replace them all.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_context, [this] {
        if (const auto event = m_events.metaData)
            event();
    });
    QObject::connect(reply, &QIODevice::readyRead, &m_context, [this] {
        if (const auto event = m_events.readyRead)
            event();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &m_context, [this](qint64 received, qint64 total) {
        if (const auto event = m_events.downloadProgress)
            event(received, total);
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &m_context, [this](qint64 sent, qint64 total) {
        if (const auto event = m_events.uploadProgress)
            event(sent, total);
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &m_context, [this] {
        if (const auto event = m_events.requestSent)
            event();
    });
    QObject::connect(reply, &QNetworkReply::finished, &m_context, [this] {
        if (const auto event = m_events.finished)
            event();
    });
}

QtNetworkReply::~QtNetworkReply()
{
    // Never while Qt still delivers the reply's signals.
    if (m_reply)
        m_reply->deleteLater();
}

std::optional<int> QtNetworkReply::status() const
{
    if (!m_reply)
        return std::nullopt;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

QByteArray QtNetworkReply::rawHeader(const QByteArray &name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

std::optional<qint64> QtNetworkReply::contentLength() const
{
    if (!m_reply)
        return std::nullopt;
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known ? std::optional<qint64>(length) : std::nullopt;
}

NetworkBackend::Error QtNetworkReply::error() const
{
    return m_reply ? errorOf(m_reply->error()) : Error::operationCanceled;
}

int QtNetworkReply::errorCode() const
{
    return m_reply ? int(m_reply->error()) : int(QNetworkReply::OperationCanceledError);
}

QString QtNetworkReply::errorString() const
{
    return m_reply ? m_reply->errorString() : QString();
}

QUrl QtNetworkReply::url() const
{
    return m_reply ? m_reply->url() : QUrl();
}

qint64 QtNetworkReply::bytesAvailable() const
{
    return m_reply ? m_reply->bytesAvailable() : 0;
}

QByteArray QtNetworkReply::read(qint64 maxBytes)
{
    return m_reply ? m_reply->read(maxBytes) : QByteArray();
}

QByteArray QtNetworkReply::readAll()
{
    return m_reply ? m_reply->readAll() : QByteArray();
}

qint64 QtNetworkReply::skip(qint64 bytes)
{
    return m_reply ? m_reply->skip(bytes) : 0;
}

void QtNetworkReply::setReadBufferSize(qint64 bytes)
{
    if (m_reply)
        m_reply->setReadBufferSize(bytes);
}

void QtNetworkReply::abort()
{
    if (m_reply)
        m_reply->abort();
}

bool QtNetworkReply::isFinished() const
{
    return !m_reply || m_reply->isFinished();
}

bool QtNetworkReply::isRunning() const
{
    return m_reply && m_reply->isRunning();
}

std::unique_ptr<NetworkBackend::Reply> QtNetworkManager::send(const NetworkBackend::Request &request)
{
    QNetworkRequest r(request.url);
    for (const auto &[name, value] : request.headers)
        r.setRawHeader(name, value);
    if (request.redirects != NetworkBackend::Redirects::manager)
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policyOf(request.redirects));
    const QByteArray &verb = request.verb;
    QNetworkReply *reply = nullptr;
    if (const auto *bytes = std::get_if<QByteArray>(&request.body)) {
        if (verb == "POST")
            reply = m_manager.post(r, *bytes);
        else if (verb == "PUT")
            reply = m_manager.put(r, *bytes);
        else
            reply = m_manager.sendCustomRequest(r, verb, *bytes);
    } else if (QIODevice *const *device = std::get_if<QIODevice *>(&request.body)) {
        if (verb == "POST")
            reply = m_manager.post(r, *device);
        else if (verb == "PUT")
            reply = m_manager.put(r, *device);
        else
            reply = m_manager.sendCustomRequest(r, verb, *device);
    } else if (verb == "GET") {
        reply = m_manager.get(r);
    } else if (verb == "HEAD") {
        reply = m_manager.head(r);
    } else if (verb == "DELETE") {
        reply = m_manager.deleteResource(r);
    } else {
        reply = m_manager.sendCustomRequest(r, verb);
    }
    return std::make_unique<QtNetworkReply>(reply);
}

void QtNetworkManager::setRedirectPolicy(NetworkBackend::Redirects redirects)
{
    m_manager.setRedirectPolicy(policyOf(redirects));
}

/*
 * Sends requests through Qt's network access manager and wraps each resulting QNetworkReply behind
 * the app's own reply interface. send() turns a request into the matching Qt call, and the
 * wrapper's constructor then connects the Qt signals to whatever handlers are set at the time a
 * signal fires. Getters read the Qt reply directly, with its errors translated by errorOf(). Once
 * the Qt reply is gone, the wrapper answers as a finished, cancelled request with no data.
 */
#include "net/qt_network_reply.h"

#include <QIODevice>
#include <QNetworkRequest>

namespace {

using NetworkBackend::Error;

// Translates Qt's error into the app's own; a code without a case falls out of the switch and
// becomes other.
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
    // These stand for answers the server did give, so they fold into one value. A 404 arrives as
    // ContentNotFoundError and becomes Error::status, while status() still gives 404.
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
    // Names no policy of its own, so it takes the fallback below. send() filters this value out
    // beforehand, but setRedirectPolicy() can pass it.
    case NetworkBackend::Redirects::manager: break;
    }
    return QNetworkRequest::NoLessSafeRedirectPolicy;
}

} // namespace

QtNetworkReply::QtNetworkReply(QNetworkReply *reply)
    : m_reply(reply)
{
    using Events = NetworkBackend::Reply::Events;
    forward(&QNetworkReply::metaDataChanged, &Events::metaData);
    forward(&QIODevice::readyRead, &Events::readyRead);
    forward(&QNetworkReply::downloadProgress, &Events::downloadProgress);
    forward(&QNetworkReply::uploadProgress, &Events::uploadProgress);
    forward(&QNetworkReply::requestSent, &Events::requestSent);
    forward(&QNetworkReply::finished, &Events::finished);
}

// Args must fit both the signal and the Events member, since the lambda passes them on unchanged.
// The member pointer is looked up when the signal fires, so handlers set after construction are
// used, and an empty one is skipped. With m_context as receiver, the connection ends with this
// object.
template<typename Signal, typename... Args>
void QtNetworkReply::forward(Signal signal, std::function<void(Args...)> Events::*event)
{
    // Each event is copied before it runs: the handler may replace them all.
    QObject::connect(m_reply.data(), signal, &m_context, [this, event](Args... args) {
        if (const auto handler = m_events.*event)
            handler(args...);
    });
}

// The Qt reply lives on until the event loop deletes it, but m_context goes with this object, so
// no handler is called in between.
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
    // The attribute is invalid as long as no HTTP status has come, for example after a failed
    // connection; that gives nullopt instead of 0.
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
    // A missing header leaves known false, which keeps an unknown length apart from a stated
    // length of 0.
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known ? std::optional<qint64>(length) : std::nullopt;
}

NetworkBackend::Error QtNetworkReply::error() const
{
    return m_reply ? errorOf(m_reply->error()) : Error::operationCanceled;
}

int QtNetworkReply::errorCode() const
{
    // This is Qt's own number, finer than error(): a 404 gives 203 here. Without a reply it
    // matches the cancelled result of error().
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
    // A vanished reply counts as finished, so a caller waiting for the end does not wait forever.
    return !m_reply || m_reply->isFinished();
}

bool QtNetworkReply::isRunning() const
{
    return m_reply && m_reply->isRunning();
}

std::unique_ptr<NetworkBackend::Reply> QtNetworkManager::send(const NetworkBackend::Request &request)
{
    QNetworkRequest r(request.url);
    // setRawHeader replaces an earlier value, so if a name occurs twice in the list the last one
    // wins.
    for (const auto &[name, value] : request.headers)
        r.setRawHeader(name, value);
    // Leaving the attribute unset lets the policy given to setRedirectPolicy() apply; setting it
    // would override that for this request.
    if (request.redirects != NetworkBackend::Redirects::manager)
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policyOf(request.redirects));
    const QByteArray &verb = request.verb;
    // Bytes and a device go by the same verbs.
    auto withBody = [&](const auto &body) -> QNetworkReply * {
        // The comparison is case-sensitive: "post" would go out as a custom verb.
        if (verb == "POST")
            return m_manager.post(r, body);
        if (verb == "PUT")
            return m_manager.put(r, body);
        // Takes the other verbs with a body, such as PATCH, and also a GET or DELETE that carries
        // one.
        return m_manager.sendCustomRequest(r, verb, body);
    };
    QNetworkReply *reply = nullptr;
    // The kind of body is decided before the verb, so even an empty QByteArray counts as a body
    // here.
    if (const auto *bytes = std::get_if<QByteArray>(&request.body)) {
        reply = withBody(*bytes);
    } else if (QIODevice *const *device = std::get_if<QIODevice *>(&request.body)) {
        // Qt reads from the device while sending, so it must stay open and valid until the reply
        // has finished.
        reply = withBody(*device);
    } else if (verb == "GET") {
        reply = m_manager.get(r);
    } else if (verb == "HEAD") {
        reply = m_manager.head(r);
    } else if (verb == "DELETE") {
        reply = m_manager.deleteResource(r);
    } else {
        // A POST or PUT without a body also ends up here, sent under its own verb.
        reply = m_manager.sendCustomRequest(r, verb);
    }
    return std::make_unique<QtNetworkReply>(reply);
}

void QtNetworkManager::setRedirectPolicy(NetworkBackend::Redirects redirects)
{
    // Affects later requests that leave the choice to the manager. Passing Redirects::manager
    // itself sets the no-less-safe policy.
    m_manager.setRedirectPolicy(policyOf(redirects));
}

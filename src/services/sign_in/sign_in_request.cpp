/*
 * Sends a single POST and turns each transport failure into a SignInException whose text the
 * sign-in screen can sort. An HTTP status is handed back to the caller, which has to judge it.
 */
#include "services/sign_in/sign_in_request.h"

#include "platform/app_config.h"
#include "platform/device_info.h"
#include "services/api.h"
#include "utils/reply_wait.h"

#include <memory>

// what() returns a bare pointer, so the UTF-8 bytes are kept in a member that lives as long as the
// exception.
SignInException::SignInException(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

namespace SignInRequest {

// Arguments are taken by value because the coroutine outlives the call that started it.
QCoro::Task<SignInReply> post(QUrl url, Headers headers, QByteArray body, qint64 timeoutMs)
{
    NetworkBackend::Request request;
    request.verb = "POST";
    request.url = url;
    for (const auto &[name, value] : headers)
        request.setHeader(name, value);
    request.body = body;
    // Holds the reply across the wait; its error and status are read afterwards.
    OwnedReply reply(ApiService::network().send(request));
    ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), timeoutMs);
    if (got.tooLarge)
        throw SignInException(QStringLiteral("the reply was too long to read"));
    if (const std::optional<ApiFailure> failure = ApiService::failureOf(reply->error(), got.deadlineHit)) {
        const int code = reply->errorCode();
        switch (*failure) {
        case ApiFailure::timeout:
            // Whole seconds: the default 30'000 ms reads as "30 s".
            throw SignInException(QStringLiteral("TimeoutException: no reply within %1 s").arg(timeoutMs / 1000));
        case ApiFailure::offline:
            throw SignInException(QStringLiteral("SocketException: the server could not be reached (%1)").arg(code));
        case ApiFailure::invalidFormat:
            throw SignInException(QStringLiteral("the reply could not be read (%1)").arg(code));
        case ApiFailure::unexpected:
            // Leaves the switch for the general failure below.
            break;
        }
        throw SignInException(QStringLiteral("the request failed (%1)").arg(code));
    }
    const std::optional<int> status = reply->status();
    if (!status)
        throw SignInException(QStringLiteral("the reply was not HTTP (%1)").arg(reply->errorCode()));
    SignInReply out;
    out.status = *status;
    out.body = std::move(got.body);
    co_return out;
}

QUrl serverUrl(const QString &path)
{
    // The two parts are joined as they are, so the path must bring its own leading slash if the
    // base has none.
    return QUrl(AppConfig::instance().baseUrl() + path);
}

QByteArray userAgent(const QString &prefix)
{
    // The prefix must open the bracket that is closed here: "App (" and model "X1" give "App
    // (X1)".
    return (prefix + DeviceInfo::model() + QStringLiteral(")")).toUtf8();
}

} // namespace SignInRequest

/*
 * Builds requests that carry the session, sends them as JSON or as a form, and turns what comes
 * back into a JSON object or an ApiException. Both ways of sending end in a RawReply, which
 * judge() checks first for a transport failure and then for status and content. fail() is where a
 * failure without a usable reply gets its toast and its exception, and sorted() wraps each attempt
 * so that foreign exceptions take that path too. The network manager is shared, while the token
 * and device are read anew for each request.
 */
#include "services/api.h"
#include "services/api_with_headers.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_config.h"
#include "services/form_upload.h"
#include "services/rest_deadlines.h"
#include "services/session.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/diag.h"
#include "utils/reply_wait.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <QCoroFuture>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Also compared in isOffline(), so changing this text changes which exceptions count as offline.
const QString kNoInternet = QStringLiteral("No internet connection");
const QString kInvalidFormat = QStringLiteral("Invalid response format");

// The messages of one kind of call: the JSON request and the plain upload share one set, the
// AI upload has its own.
struct Messages {
    // Each plain string goes into the exception and the ApiText beside it names the translated
    // toast. The "error" verdict in judge() differs: it shows the plain string itself when the
    // reply has no message.
    QString errorOccurred;
    ApiText errorOccurredText;
    QString timedOut;
    ApiText timedOutText;
    QString unexpected;
    ApiText unexpectedText;
    bool nonMapIsFormatError; // a valid JSON reply that is not a map
};

const Messages &jsonMessages()
{
    static const Messages m{QStringLiteral("An error occurred"), ApiText::errorOccurred,
                            QStringLiteral("Request timed out"), ApiText::apiTimeout,
                            QStringLiteral("An unexpected error occurred"), ApiText::errorUnexpected, false};
    return m;
}

const Messages &aiUploadMessages()
{
    static const Messages m{QStringLiteral("File upload failed"), ApiText::apiFileUploadFailed,
                            QStringLiteral("File upload timed out"), ApiText::apiFileUploadTimeout,
                            QStringLiteral("File upload failed unexpectedly"), ApiText::errorFileUploadUnexpected,
                            true};
    return m;
}

constexpr qint64 kAiUploadTimeoutMs = 300'000; // its path always contains "/ai"
constexpr qint64 kUploadTimeoutMs = 5'000;

// What came back from the network before any parsing.
struct RawReply {
    // When this is set the other fields carry no meaning; judge() looks at it before reading them.
    std::optional<ApiFailure> failure;
    int status = 0;
    QByteArray body;
    QByteArray retryAfter;
};

// Runs one request under a total deadline of our own. With `untilHead` the deadline ends when
// the reply's head arrives and the body is then read without one. A body longer than
// `maxBytes` is cut off while it arrives and counts as an unreadable reply.
QCoro::Task<RawReply> transfer(NetworkReply *started, qint64 deadlineMs, qint64 maxBytes, bool untilHead)
{
    OwnedReply reply(started);
    ReplyWait::Collected got = co_await ReplyWait::collect(reply.get(), deadlineMs, maxBytes, untilHead);

    RawReply out;
    // Tested before the transport error, so a reply cut off for its size counts as an invalid
    // format whatever error the cut left on it.
    if (got.tooLarge) {
        Diag::line(QStringLiteral("[API] reply longer than %1 bytes dropped").arg(maxBytes));
        out.failure = ApiFailure::invalidFormat;
        co_return out;
    }
    out.failure = ApiService::failureOf(reply->error(), got.deadlineHit);
    if (!out.failure) {
        // A reply without a status is passed on as 0, and ApiReply::judge decides what that means.
        out.status = reply->status().value_or(0);
        out.body = std::move(got.body);
        out.retryAfter = reply->rawHeader("Retry-After");
    }
    co_return out;
}

QByteArray encode(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only an object or an array, so a single value is wrapped in a
    // one-element array and the brackets are cut off again: null becomes [null] and then null, "a"
    // becomes ["a"] and then "a".
    const QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2);
}

// Shows the toast of a failure without a usable reply and throws its exception.
[[noreturn]] void fail(ApiFailure failure, const Messages &m, bool silent, std::optional<int> seenStatus = std::nullopt)
{
    // Every path ends in a throw. The unexpected case leaves the switch and is handled below it,
    // so the caller needs no return after fail().
    switch (failure) {
    case ApiFailure::offline:
        if (!silent)
            ApiService::_showOfflineSnackbar();
        throw ApiException::ofKind(ApiErrorKind::offline, kNoInternet, seenStatus);
    case ApiFailure::timeout: {
        if (!silent)
            ApiService::showErrorSnackbar(ApiService::_localized(m.timedOutText));
        // Made through timedOut() because that also sets the flag isTimeout() reads; ofKind()
        // would leave it false.
        ApiException e = ApiException::timedOut(m.timedOut);
        e.seenStatus = seenStatus;
        throw e;
    }
    case ApiFailure::invalidFormat:
        if (!silent)
            ApiService::showErrorSnackbar(ApiService::_localized(ApiText::apiInvalidResponse));
        throw ApiException::ofKind(ApiErrorKind::invalidFormat, kInvalidFormat, seenStatus);
    case ApiFailure::unexpected:
        break;
    }
    if (!silent)
        ApiService::showErrorSnackbar(ApiService::_localized(m.unexpectedText));
    throw ApiException::ofKind(ApiErrorKind::unexpected, m.unexpected, seenStatus);
}

// The status and error rules every call applies to a reply that arrived.
QJsonObject judge(const RawReply &raw, const Messages &m, bool silent)
{
    // No status is passed on here, so seenStatus stays absent and the exception can count as
    // unreachable.
    if (raw.failure)
        fail(*raw.failure, m, silent);
    ApiReply::Verdict v = ApiReply::judge(raw.status, raw.body, m.nonMapIsFormatError);
    switch (v.kind) {
    case ApiReply::Verdict::Kind::ok:
        break;
    case ApiReply::Verdict::Kind::failure:
        // The status goes along because a reply did arrive: an unreadable body with status 502
        // counts as unreachable, one with 404 does not. fail() does not return, so the next case
        // is not entered.
        fail(v.failure, m, silent, raw.status);
    case ApiReply::Verdict::Kind::refused: {
        if (!silent)
            ApiService::showErrorSnackbar(v.message ? *v.message : ApiService::_localized(m.errorOccurredText));
        // The status given here fills statusCode as well. The other failures thrown from this
        // function leave statusCode absent and put the status, if there was one, in seenStatus.
        ApiException refused(v.message.value_or(m.errorOccurred), raw.status, std::move(v.data));
        refused.seenStatus = raw.status;
        // Worked out now, while the reply has just arrived, because an HTTP date is turned into a
        // wait measured from the present moment.
        refused.retryAfterMs = ApiService::retryAfterMs(raw.retryAfter);
        throw refused;
    }
    case ApiReply::Verdict::Kind::error: {
        const QString text = v.message.value_or(m.errorOccurred);
        if (!silent)
            ApiService::showErrorSnackbar(text);
        throw ApiException::ofKind(ApiErrorKind::replyError, text, raw.status);
    }
    }
    return v.reply;
}

// Anything thrown on the way that is not already an ApiException becomes the unexpected one.
template<typename Body>
QCoro::Task<QJsonObject> sorted(const Messages &m, bool silent, Body body)
{
    try {
        // The body was taken by value, so the callable and its captures live in this coroutine's
        // frame until the awaited task has finished.
        co_return co_await body();
    } catch (const ApiException &) {
        // Passed on untouched: whoever threw it has already dealt with the toast, and going
        // through fail() would show another and lose the kind and status.
        throw;
    } catch (...) {
        fail(ApiFailure::unexpected, m, silent);
    }
}

// Adds the file as the form's "file" part, read from disk while the form goes out.
void appendFile(FormBody &form, const QString &filePath, const QString &contentType)
{
    // The exception thrown for an unreadable file is not an ApiException, so sorted() turns it
    // into the unexpected failure of the caller's message set. An AI upload then reports "File
    // upload failed unexpectedly".
    if (!form.addFile(QStringLiteral("file"), QFileInfo(filePath).fileName(), contentType, filePath))
        throw std::runtime_error("file not readable");
}

// Posts the form over a connection of its own (see FormUpload); the deadline covers sending
// it and the reply's head.
QCoro::Task<RawReply> postForm(const QString &path, std::unique_ptr<FormBody> form, qint64 deadlineMs,
                               FormUpload::Progress onProgress = {})
{
    const qint64 maxBytes = RestDeadlines::maxBytesFor(path);
    // Asks for the session headers without the JSON content type, since the body is a form. If the
    // session may not go to this address, sessionRequest throws here and nothing is sent.
    FormUpload::Reply got = co_await FormUpload::send("POST", ApiService::sessionRequest(path, false), std::move(form),
                                                      deadlineMs, maxBytes, std::move(onProgress));
    // Copied into the same shape transfer() returns, so judge() treats a form's reply like any
    // other.
    RawReply out;
    out.failure = got.failure;
    out.status = got.status;
    out.body = std::move(got.body);
    out.retryAfter = std::move(got.retryAfter);
    co_return out;
}

} // namespace

// Giving a status makes the exception "refused" and records it as seen too; without one it starts
// as "unexpected", and ofKind() or timedOut() then sets the real kind. m_what is built from the
// member, not from the parameter that has been moved from, which relies on message being declared
// before m_what.
ApiException::ApiException(QString message_, std::optional<int> statusCode_, std::optional<QJsonObject> data_)
    : message(std::move(message_))
    , statusCode(statusCode_)
    , data(std::move(data_))
    , kind(statusCode_ ? ApiErrorKind::refused : ApiErrorKind::unexpected)
    , seenStatus(statusCode_)
    , m_what(message.toUtf8())
{
}

ApiException ApiException::ofKind(ApiErrorKind kind, QString message, std::optional<int> seenStatus)
{
    ApiException e(std::move(message));
    e.kind = kind;
    // Only seenStatus is filled. statusCode stays absent, so code that tests statusCode does not
    // take this for a refused request.
    e.seenStatus = seenStatus;
    return e;
}

bool ApiException::isUnreachable() const
{
    switch (kind) {
    case ApiErrorKind::offline:
    case ApiErrorKind::timeout:
        return true;
    case ApiErrorKind::invalidFormat:
    case ApiErrorKind::unexpected:
        // With no reply at all, or with a status from 500 up, the server gave no usable answer. An
        // unreadable body with status 200 or 404 is still an answer, so it returns false.
        return !seenStatus || *seenStatus >= 500;
    case ApiErrorKind::refused:
    case ApiErrorKind::replyError:
    case ApiErrorKind::rejected:
    case ApiErrorKind::notSent:
        break;
    }
    return false;
}

ApiException ApiException::timedOut(QString message)
{
    ApiException e(std::move(message));
    e.kind = ApiErrorKind::timeout;
    e.m_timeout = true;
    return e;
}

bool ApiException::isOffline() const
{
    // The second test also accepts an exception made by the plain constructor with this message
    // and no status; its kind would be "unexpected".
    return kind == ApiErrorKind::offline || (!statusCode && message == kNoInternet);
}

NetworkAccess &ApiService::network()
{
    // The pointer becomes null when the application object deletes the manager, so a later call
    // makes a new one instead of returning a dangling reference.
    static QPointer<NetworkAccess> manager;
    if (!manager) {
        // Owned by the application so that it goes before the event loop does.
        manager = new NetworkAccess(QCoreApplication::instance());
        // The token never follows a redirect to another origin.
        manager->setRedirectPolicy(NetworkBackend::Redirects::sameOrigin);
    }
    // Registered once, on first use. The reset drops the cached connections but keeps the manager,
    // so references handed out earlier stay valid.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::session, QStringLiteral("ApiService connections"), [] {
            if (manager)
                manager->clearConnectionCache();
        });
    return *manager;
}

void ApiService::prepareTls()
{
    NetworkBackend::warmUp();
}

qint64 ApiService::timeoutMsFor(const QString &path)
{
    return RestDeadlines::forPath(path);
}

std::optional<ApiFailure> ApiService::failureOf(NetworkBackend::Error error, bool deadlineHit)
{
    using E = NetworkBackend::Error;
    // Comes first because our own abort also leaves an error on the reply; a cancelled operation
    // would otherwise sort as unexpected instead of as a timeout.
    if (deadlineHit)
        return ApiFailure::timeout;
    switch (error) {
    case E::none:
        return std::nullopt;
    case E::connectionRefused:
    case E::remoteHostClosed:
    case E::hostNotFound:
    case E::temporaryNetworkFailure:
    case E::networkSessionFailed:
    case E::backgroundRequestNotAllowed:
    case E::unknownNetwork:
    case E::proxyConnectionRefused:
    case E::proxyConnectionClosed:
    case E::proxyNotFound:
    case E::proxyTimeout:
    case E::proxyAuthenticationRequired:
    case E::unknownProxy:
        return ApiFailure::offline;
    case E::timeout:
        return ApiFailure::timeout;
    case E::protocolUnknown:
    case E::protocolFailure:
        return ApiFailure::invalidFormat;
    case E::operationCanceled:
    case E::sslHandshakeFailed:
    case E::tooManyRedirects:
    case E::insecureRedirect:
        return ApiFailure::unexpected;
    // These give no failure, so the caller goes on to judge the status and body.
    case E::status:
    case E::other:
        break;
    }
    // The remaining codes stand for an HTTP status of 400 or more: a reply arrived.
    return std::nullopt;
}

QString ApiService::contentTypeFor(const QString &filePath)
{
    // Only the text after the last dot counts, in lower case: "photo.JPG" gives "jpg" and
    // image/jpeg, "a.tar.gz" gives "gz". A name without a dot gives an empty extension, which like
    // any unlisted one ends as application/octet-stream.
    const qsizetype dot = filePath.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : filePath.mid(dot + 1).toLower();
    static const QHash<QString, QString> kTypes = {
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},
        {QStringLiteral("mp4"), QStringLiteral("audio/mp4")},
        {QStringLiteral("aac"), QStringLiteral("audio/mp4")},
        {QStringLiteral("webm"), QStringLiteral("audio/webm")},
        {QStringLiteral("flac"), QStringLiteral("audio/flac")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
    };
    return kTypes.value(ext, QStringLiteral("application/octet-stream"));
}

std::optional<qint64> ApiService::retryAfterMs(const QByteArray &header)
{
    const QByteArray value = header.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    // "120" gives 120000 ms and "0" gives no wait at all, while "-5" is treated as unreadable.
    // Text that is not a whole number is tried as a date below.
    if (ok)
        return seconds < 0 ? std::nullopt : std::optional<qint64>(seconds * 1000);
    QString date = QString::fromLatin1(value);
    // The zone name is rewritten as a numeric offset, the form used in RFC 2822 dates: "10:00:00
    // GMT" becomes "10:00:00 +0000".
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(4) + QStringLiteral(" +0000");
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    // A date already past gives 0, so the caller may retry at once, instead of a negative wait.
    return std::max<qint64>(0, Clock::instance().now().msecsTo(at));
}

QString ApiService::pathSegment(const QString &identifier)
{
    // Percent-encoding leaves dots alone, and a segment of none, one or two dots would move
    // the request to another path (or, empty, to the list it is part of).
    if (identifier.isEmpty() || identifier == QLatin1String(".") || identifier == QLatin1String("..")) {
        Diag::line(QStringLiteral("[API] refused the path segment \"") + identifier + QStringLiteral("\""));
        throw ApiException::ofKind(ApiErrorKind::notSent, jsonMessages().unexpected);
    }
    // A slash is encoded as well, so "a/b c" becomes "a%2Fb%20c" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

QByteArray ApiService::dispositionName(QString name)
{
    // A quote would close the quoted name early and a line break would end the header line, so a"b
    // becomes a%22b and each CR or LF becomes a space.
    name.replace(u'"', QStringLiteral("%22"));
    name.replace(u'\r', u' ');
    name.replace(u'\n', u' ');
    return name.toUtf8();
}

bool ApiService::mayCarrySession(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    // Any scheme other than these two is refused, as is a URL without a scheme.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")) || host == QLatin1String("::1")
        || (host.startsWith(QLatin1String("127.")) && host.count(u'.') == 3);
}

NetworkBackend::Request ApiService::sessionRequest(const QString &path, bool json)
{
    NetworkBackend::Request request;
    request.url = QUrl(AppConfig::instance().baseUrl() + path);
    // Tested on the assembled URL, the one the request will use, and before the token is put into
    // a header. The log line names just the scheme and host, leaving out the path.
    if (!mayCarrySession(request.url)) {
        Diag::line(QStringLiteral("[API] refused to send the session to ") + request.url.scheme() + QStringLiteral("://")
                   + request.url.host());
        throw ApiException::ofKind(ApiErrorKind::notSent, jsonMessages().unexpected);
    }
    // Without a token the header is still set, with nothing after "Bearer "; a missing device id
    // likewise leaves an empty value.
    request.setHeader("Authorization", "Bearer " + Session::token().value_or(QString()).toUtf8());
    request.setHeader("Accept", "application/json");
    request.setHeader("Cache-Control", "deviceid=" + Session::deviceId().value_or(QString()).toUtf8());
    if (json)
        request.setHeader("Content-Type", "application/json");
    return request;
}

void ApiService::throwFailure(ApiFailure failure)
{
    // Silent, so the caller decides whether to show anything.
    fail(failure, jsonMessages(), true);
}

QString ApiService::_localized(ApiText text)
{
    const AppLocalizations &l = CurrentTexts::of();
    switch (text) {
    case ApiText::errorOccurred: return l.errorOccurred();
    case ApiText::errorNoInternet: return l.errorNoInternet();
    case ApiText::apiTimeout: return l.apiTimeout();
    case ApiText::apiInvalidResponse: return l.apiInvalidResponse();
    case ApiText::errorUnexpected: return l.errorUnexpected();
    case ApiText::apiFileUploadFailed: return l.apiFileUploadFailed();
    case ApiText::apiFileUploadTimeout: return l.apiFileUploadTimeout();
    case ApiText::errorFileUploadUnexpected: return l.errorFileUploadUnexpected();
    }
    // Every listed text returns above; this answers a value outside the enum.
    return QString();
}

std::optional<QJsonObject> ApiService::_errorData(const QJsonValue &reply)
{
    if (!reply.isObject())
        return std::nullopt;
    const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

void ApiService::showErrorSnackbar(const QString &text)
{
    ToastService::show(nullptr, text, ToastIcon::error, ToastService::kDefaultDurationMs);
}

void ApiService::_showOfflineSnackbar()
{
    ToastService::show(nullptr, _localized(ApiText::errorNoInternet), ToastIcon::offline,
                       ToastService::kDefaultDurationMs);
}

QCoro::Task<QJsonObject> ApiService::get(QString path, std::optional<QJsonValue> body, QString method, bool silent)
{
    co_return co_await ApiRequests::getWithHeaders(std::move(path), std::move(body), std::move(method), silent, {});
}

QCoro::Task<QJsonObject> ApiRequests::getWithHeaders(QString path, std::optional<QJsonValue> body, QString method,
                                                    bool silent, NetworkBackend::Headers headers)
{
    // Taken from the path alone, so the method and body do not change how long the call may take.
    const qint64 deadlineMs = ApiService::timeoutMsFor(path);
    const QString verb = method.toUpper();
    // Compared after upper-casing, so "post" is accepted. Another verb, such as PATCH, throws here
    // before a request exists, with kind "unexpected" and without a toast, because sorted() has
    // not been entered yet.
    if (verb != QLatin1String("GET") && verb != QLatin1String("POST") && verb != QLatin1String("PUT")
        && verb != QLatin1String("DELETE"))
        throw ApiException(QStringLiteral("Unsupported HTTP method: ") + method);
    // The session values are read here, before the wait for the warm-up, so a token that changes
    // during that wait does not alter this request. A refusal to carry the session also leaves
    // from here, without a toast.
    NetworkBackend::Request request = ApiService::sessionRequest(path, true);
    for (const auto &[name, value] : std::as_const(headers))
        request.setHeader(name, value);

    // Captures by reference across suspensions. That holds because this coroutine awaits the
    // attempt below, which keeps its parameters and locals alive until the attempt is done.
    auto attempt = [&]() -> QCoro::Task<QJsonObject> {
        request.verb = verb.toLatin1();
        // POST and PUT send a body in every case, the JSON text null when the caller gave none.
        // DELETE sends one only when given, and a body passed with GET is ignored.
        if (verb == QLatin1String("POST") || verb == QLatin1String("PUT"))
            request.body = encode(body.value_or(QJsonValue::Null));
        else if (verb == QLatin1String("DELETE") && body)
            request.body = encode(*body);
        // The UI thread goes on while a worker loads what the first request needs.
        co_await NetworkBackend::warmUp();
        NetworkReply *reply = ApiService::network().send(request);
        // With untilHead false the deadline also covers reading the body, unlike the form uploads,
        // where it ends at the reply's head.
        const RawReply raw = co_await transfer(reply, deadlineMs, RestDeadlines::maxBytesFor(path), false);
        co_return judge(raw, jsonMessages(), silent);
    };
    co_return co_await sorted(jsonMessages(), silent, std::move(attempt));
}

QCoro::Task<QJsonObject> ApiService::deleteCard(QString cardUgid)
{
    QJsonObject body;
    body.insert(QStringLiteral("cardUgid"), cardUgid);
    // Not silent, so a failed deletion shows a toast as well as throwing.
    co_return co_await get(QStringLiteral("/v1/card"), QJsonValue(body), QStringLiteral("DELETE"));
}

QCoro::Task<QJsonObject> ApiService::uploadFileWithFields(std::optional<QString> filePath, FormFields fields,
                                                          SendProgress onProgress)
{
    // Refers to a function's static, so it remains valid while the upload is suspended.
    const Messages &m = aiUploadMessages();
    auto attempt = [&]() -> QCoro::Task<QJsonObject> {
        const QString path = QStringLiteral("/v1/card/ai/file");
        // The form is built inside the attempt so that a file that cannot be read also passes
        // through sorted() and gets its toast.
        auto form = std::make_unique<FormBody>();
        for (const auto &[name, value] : std::as_const(fields))
            form->addField(name, value);
        // Last, so a server reading the form as it arrives knows every field before the file.
        if (filePath)
            appendFile(*form, *filePath, contentTypeFor(*filePath));
        const RawReply raw = co_await postForm(path, std::move(form), kAiUploadTimeoutMs, onProgress);
        co_return judge(raw, m, false);
    };
    co_return co_await sorted(m, false, std::move(attempt));
}

QCoro::Task<QJsonObject> ApiService::uploadFile(QString path, QString filePath)
{
    const Messages &m = jsonMessages();
    auto attempt = [&]() -> QCoro::Task<QJsonObject> {
        auto form = std::make_unique<FormBody>();
        // The type is fixed here whatever the extension, where the AI upload derives it from the
        // file name.
        appendFile(*form, filePath, QStringLiteral("application/octet-stream"));
        // These five seconds must cover sending the whole file and receiving the reply's head, so
        // a large file on a slow connection ends as a timeout, reported with the texts of a JSON
        // request.
        const RawReply raw = co_await postForm(path, std::move(form), kUploadTimeoutMs);
        co_return judge(raw, m, false);
    };
    co_return co_await sorted(m, false, std::move(attempt));
}

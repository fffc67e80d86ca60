/*
 * Sorts failed server calls into the four kinds of SyncErrorKind and makes the silent calls that
 * can fail that way. classifySyncError() rethrows the stored exception to learn its type, then
 * classify() decides by status code and message.
 */
#include "features/productivity/common/sync_errors.h"

#include "services/api.h"

namespace {

bool isTokenRefusal(const QString &message)
{
    return message == QLatin1String("No token provided!") || message == QLatin1String("Provided token is not correct!")
           || message == QLatin1String("Device is not active!");
}

SyncErrorKind classify(const ApiException &e)
{
    if (!e.statusCode) {
        // A connection refused, reset or unreachable comes through the client as its offline
        // failure; the message is the other sign of it.
        if (e.kind == ApiErrorKind::offline || e.message == QLatin1String("No internet connection"))
            return SyncErrorKind::offline;
        return SyncErrorKind::retriable;
    }
    const int status = *e.statusCode;
    // The server reports a refused token as a 400 with one of these texts; any other 400 falls
    // through to rejected.
    if (status == 400 && isTokenRefusal(e.message))
        return SyncErrorKind::auth;
    if (status == 401 || status == 403)
        return SyncErrorKind::auth;
    // So 404 is rejected, while 503 is worth another try.
    if (status < 500)
        return SyncErrorKind::rejected;
    return SyncErrorKind::retriable;
}

} // namespace

SyncErrorKind classifySyncError(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is not allowed, so it is answered first.
    if (!error)
        return SyncErrorKind::retriable;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return classify(e);
    } catch (...) {
        return SyncErrorKind::retriable;
    }
}

QCoro::Task<QJsonObject> silentApiCall(QString path, QString method, std::optional<QJsonObject> body)
{
    std::optional<QJsonValue> sent;
    // Must read the method before it is moved into the call below.
    if (method.toUpper() != QLatin1String("GET"))
        sent = QJsonValue(body.value_or(QJsonObject()));
    co_return co_await ApiService::get(std::move(path), std::move(sent), std::move(method), true);
}

SyncRequest silentApiRequest()
{
    return [](QString path, QString method, std::optional<QJsonObject> body) {
        return silentApiCall(std::move(path), std::move(method), std::move(body));
    };
}

/*
 * Shared plumbing for requests about notes: it sends and logs a request, finds the list or record
 * inside the reply, and tells whether the session that sent it is still the current one.
 */
#include "features/notebooks/note_replies.h"

#include "services/api.h"
#include "services/session.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace NoteReplies {

void logFailure(const QString &tag, const char *what)
{
    Diag::line(tag + QLatin1String(what) + Detached::describe(std::current_exception()));
}

QCoro::Task<QJsonObject> logged(QString tag, const char *what, QString path, std::optional<QJsonValue> body,
                                QString method, bool silent)
{
    try {
        // Awaiting inside the try is what brings the request's failure to this handler; handing
        // the task on unawaited would bypass it.
        co_return co_await ApiService::get(std::move(path), std::move(body), std::move(method), silent);
    } catch (...) {
        logFailure(tag, what);
        throw;
    }
}

std::optional<QJsonArray> listIn(const QJsonObject &reply, const QString &key)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull()) {
        const QJsonValue top = reply.value(key);
        return top.isArray() ? std::optional<QJsonArray>(top.toArray()) : std::nullopt;
    }
    // Once `data` is present, a top-level list under the key is no longer considered.
    if (data.isObject() && data.toObject().value(key).isArray())
        return data.toObject().value(key).toArray();
    if (data.isArray())
        return data.toArray();
    return std::nullopt;
}

std::optional<QJsonObject> recordIn(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        return std::nullopt;
    if (data.isObject())
        return data.toObject();
    return reply;
}

// A missing token is held as an empty string, so a request sent while signed out stays current
// until someone signs in.
SessionStamp::SessionStamp()
    : m_token(Session::token().value_or(QString()))
{
}

bool SessionStamp::current() const
{
    return Session::token().value_or(QString()) == m_token;
}

} // namespace NoteReplies

#pragma once

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>

// How the notes' facades read server replies, and whether a reply may still write locally.
namespace NoteReplies {

// The list of a reply: without `data`, a top-level `key` list; else `data.key`, else `data`
// itself when it is a list. None when there is no list.
std::optional<QJsonArray> listIn(const QJsonObject &reply, const QString &key);
// The one record of a reply: none when `data` is absent or null, `data` when it is an
// object, else the reply itself.
std::optional<QJsonObject> recordIn(const QJsonObject &reply);

// The session a request went out under. A reply that arrives after sign-out or a change of
// account belongs to an account whose data is gone, so it writes nothing.
class SessionStamp
{
public:
    SessionStamp();
    bool current() const;

private:
    QString m_token;
};

// Logs the exception being handled as the failure of `what`, under a facade's tag.
void logFailure(const QString &tag, const char *what);

// A JSON request whose failure is logged under `what` and raised again.
QCoro::Task<QJsonObject> logged(QString tag, const char *what, QString path, std::optional<QJsonValue> body,
                                QString method, bool silent = false);

// The local write after the server accepted: its failure is logged, never raised, since the
// server already holds the change. A reply from a session that is gone writes nothing.
template<typename Write>
QCoro::Task<> afterAccepted(QString tag, const char *what, const SessionStamp &stamp, Write write)
{
    if (!stamp.current())
        co_return;
    try {
        co_await write();
    } catch (...) {
        logFailure(tag, what);
    }
}

} // namespace NoteReplies

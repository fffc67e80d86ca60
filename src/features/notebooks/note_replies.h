#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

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

} // namespace NoteReplies

/*
 * Keeps the text of the field apart from the last saved name, so that an edit can be rolled back,
 * and fills both from the preferences or from the server. The requests are static coroutines
 * holding a QPointer, because the object may be destroyed while a reply is pending; they test it
 * again after the request before touching a member.
 */
#include "features/settings/personal_info_state.h"

#include "platform/preferences.h"
#include "services/api.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonObject>

namespace {

const QString kTag = QStringLiteral("[PersonalInfo] ");

} // namespace

PersonalInfoState::PersonalInfoState(QObject *parent)
    : QObject(parent)
{
}

void PersonalInfoState::loadLocal()
{
    const Preferences &prefs = Preferences::instance();
    if (const std::optional<QString> email = prefs.getString(kEmailKey))
        m_email = *email;
    // Without a stored name this becomes empty, which the other methods read as "no saved name",
    // while the field's text stays as it was.
    m_savedName = prefs.getString(kUsernameKey);
    if (m_savedName)
        m_username = *m_savedName;
    m_editing = false;
    Q_EMIT changed();
}

QCoro::Task<> PersonalInfoState::loadUserInfo(QPointer<PersonalInfoState> self)
{
    QJsonObject reply;
    try {
        reply = co_await ApiService::get(kPath);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("user info not loaded: ") + Detached::describe(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    // A missing or non-object "data" yields an empty object, whose fields then fail the string
    // test below.
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QJsonValue email = data.value(QStringLiteral("email"));
    const QJsonValue username = data.value(QStringLiteral("username"));
    if (!email.isString() || !username.isString()) {
        Diag::line(kTag + QStringLiteral("user info without an e-mail and a user name"));
        co_return;
    }
    self->m_email = email.toString();
    self->m_username = username.toString();
    self->m_savedName = username.toString();
    self->m_editing = false;
    Q_EMIT self->changed();
    Preferences &prefs = Preferences::instance();
    prefs.setString(kEmailKey, email.toString());
    prefs.setString(kUsernameKey, username.toString());
}

void PersonalInfoState::beginEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    Q_EMIT changed();
}

void PersonalInfoState::edit(const QString &text)
{
    m_username = text;
    // With "Ann" saved, typing "Anna" sets the flag and deleting the last letter clears it.
    // Without a saved name any text counts as an edit, even an empty one.
    m_editing = !m_savedName || text != *m_savedName;
    Q_EMIT changed();
}

void PersonalInfoState::dropEdit()
{
    // During a save the field is left alone; updateUsername settles it when the request ends.
    if (m_saving)
        return;
    m_username = m_savedName.value_or(QString());
    m_editing = false;
    Q_EMIT changed();
}

QCoro::Task<> PersonalInfoState::updateUsername(QPointer<PersonalInfoState> self)
{
    if (!self || self->m_saving)
        co_return;
    // A copy, since edit() may change m_username while the request runs; what becomes the saved
    // name must be the text that was sent.
    const QString text = self->m_username;
    if (self->m_savedName && text == *self->m_savedName) {
        self->m_editing = false;
        Q_EMIT self->changed();
        co_return;
    }
    self->m_saving = true;
    bool sent = false;
    try {
        QJsonObject body;
        body.insert(QStringLiteral("username"), text);
        // Despite its name the call sends a PUT here, with the new name as its JSON body.
        co_await ApiService::get(kPath, QJsonValue(body), QStringLiteral("PUT"));
        sent = true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("user name not changed: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    self->m_saving = false;
    if (sent)
        self->m_savedName = text;
    // Success and failure meet here: the field takes the new name or falls back to the old one,
    // and anything typed during the request is dropped.
    self->m_username = self->m_savedName.value_or(QString());
    self->m_editing = false;
    Q_EMIT self->changed();
    // This method does not write the preferences itself; the reload does, with the name the server
    // answers.
    if (sent)
        co_await loadUserInfo(self);
}

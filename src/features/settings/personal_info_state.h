#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// The learner's e-mail address and user name: the stored copies at once, then the server's
// (GET /v1/authentication/user-info, stored again as "user_email" and "username"). A new name
// is sent only when confirmed; every other way out of the field puts the saved name back.
class PersonalInfoState : public QObject
{
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("/v1/authentication/user-info");
    static inline const QString kEmailKey = QStringLiteral("user_email");
    static inline const QString kUsernameKey = QStringLiteral("username");

    explicit PersonalInfoState(QObject *parent = nullptr);

    QString email() const { return m_email; }
    QString username() const { return m_username; }
    const std::optional<QString> &savedName() const { return m_savedName; }
    bool isEditing() const { return m_editing; }
    bool isSaving() const { return m_saving; }

    // The stored copies, each only when present.
    void loadLocal();
    // The server's copy; a failed request, a reply without "data" or fields that are not texts
    // change nothing.
    static QCoro::Task<> loadUserInfo(QPointer<PersonalInfoState> self);

    // A tap on the field: it takes typing.
    void beginEditing();
    // The field's text as typed; editing while it differs from the saved name.
    void edit(const QString &text);
    // The field was left without confirming: the saved name comes back.
    void dropEdit();
    // Sends the field's text as it is (untrimmed) unless it is the saved name, then reads the
    // server's copy again; a refused name puts the saved one back.
    static QCoro::Task<> updateUsername(QPointer<PersonalInfoState> self);

Q_SIGNALS:
    void changed();

private:
    QString m_email;
    QString m_username;
    std::optional<QString> m_savedName;
    bool m_editing = false;
    bool m_saving = false;
};

#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QPointer>

class PersonalInfoState;
class QLineEdit;
class QToolButton;

// The learner's e-mail address and user name. The name can be changed: a tap on it starts an
// edit, the check button sends it, and every other way out of the field drops it.
class PersonalInfoWidget : public SettingsCard
{
    Q_OBJECT
public:
    explicit PersonalInfoWidget(QWidget *parent = nullptr);

    PersonalInfoState *state() const { return m_state; }
    QLineEdit *usernameField() const { return m_username; }
    QLineEdit *emailField() const { return m_email; }
    QToolButton *confirmButton() const { return m_confirm; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void reread();
    void showState();
    void confirm();
    static QCoro::Task<> sendName(QPointer<PersonalInfoWidget> self);

    PersonalInfoState *m_state;
    SettingsRow *m_nameRow;
    SettingsRow *m_emailRow;
    QLineEdit *m_username;
    QLineEdit *m_email;
    QToolButton *m_confirm;
    QLabel *m_note;
};

#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QPointer>

class ArcSpinner;

// The account card: log out, and delete the account after a confirmation. Both rows show what
// the account service is doing, so the card of the tab and that of the account page agree.
class AccountManagerWidget : public SettingsCard
{
    Q_OBJECT
public:
    explicit AccountManagerWidget(QWidget *parent = nullptr);

    SettingsRow *logoutRow() const { return m_logout; }
    SettingsRow *deleteRow() const { return m_delete; }

    // The confirmation: true only when "Delete" was pressed.
    static QCoro::Task<bool> confirmDeletion(QWidget *context);

private:
    void reread();
    static QCoro::Task<> handleDeleteAccount(QPointer<AccountManagerWidget> self);

    SettingsRow *m_logout;
    SettingsRow *m_delete;
    ArcSpinner *m_logoutSpinner;
    ArcSpinner *m_deleteSpinner;
};

/*
 * Draws the log-out and delete rows from the state of the shared AccountService and starts its
 * actions on a tap. The card keeps no busy flag of its own: the service's busyChanged signal leads
 * to reread(), which derives labels, icons, rings and colours anew. Deletion passes through a
 * dialog first, while logging out starts at once.
 */
#include "features/settings/ui/account_manager_widget.h"

#include "features/settings/account_service.h"
#include "features/settings/ui/settings_dialogs.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"

#include <QHBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Account] ");
const QColor kRed(0xFFEF4444);

} // namespace

AccountManagerWidget::AccountManagerWidget(QWidget *parent)
    : SettingsCard(parent)
    , m_logout(new SettingsRow(QStringLiteral("round/logout"), box()))
    , m_delete(new SettingsRow(QStringLiteral("round/person_remove"), box()))
    , m_logoutSpinner(new ArcSpinner(Qt::white, 20, 2, 1))
    , m_deleteSpinner(new ArcSpinner(kRed, 20, 2, 1))
{
    setObjectName(QStringLiteral("accountManager"));
    m_logout->setObjectName(QStringLiteral("logoutRow"));
    m_delete->setObjectName(QStringLiteral("deleteAccountRow"));
    for (SettingsRow *row : {m_logout, m_delete})
        row->setTappable(true);
    // The ring stands where the icon was while its action runs.
    auto *logoutLayout = static_cast<QHBoxLayout *>(m_logout->layout());
    // The casts are unchecked and rely on SettingsRow laying itself out in a QHBoxLayout; with
    // another layout class the insertions below would be undefined behaviour.
    auto *deleteLayout = static_cast<QHBoxLayout *>(m_delete->layout());
    // Index 0 puts the ring ahead of the icon, at the row's leading edge.
    logoutLayout->insertWidget(0, m_logoutSpinner);
    deleteLayout->insertWidget(0, m_deleteSpinner);
    m_logoutSpinner->setParent(m_logout);
    m_deleteSpinner->setParent(m_delete);
    addRow(m_logout);
    addDivider();
    addRow(m_delete);

    const QPointer<AccountManagerWidget> self(this);
    // The row stays tappable during a log-out, so the running state is tested here to keep a
    // second tap from starting another.
    connect(m_logout, &SettingsRow::tapped, this, [] {
        if (!AccountService::instance().isLoggingOut())
            Detached::start(AccountService::instance().logout(), kTag);
    });
    // The coroutine gets a guarded pointer instead of `this`, as it waits for the dialog and the
    // card may be gone by then.
    connect(m_delete, &SettingsRow::tapped, this, [self] { Detached::start(handleDeleteAccount(self), kTag); });
    connect(&AccountService::instance(), &AccountService::busyChanged, this, [this] { reread(); });
    Appearance::follow(this, [this] { reread(); });
    // Gives the rows their first texts and colours, and hides the ring of each action that is not
    // running.
    reread();
}

void AccountManagerWidget::reread()
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const AccountService &account = AccountService::instance();
    // The rows say it all: this card has no heading.
    title()->hide();
    m_logout->label()->setText(account.isLoggingOut() ? t.settingsLoggingOut() : t.settingsLogOut());
    m_delete->label()->setText(account.isDeleting() ? t.settingsDeletingAccount() : t.settingsDeleteAccount());
    // Icon and ring are set from opposite conditions, so a row has exactly one of them switched
    // on. A card built while an action is already running starts with the ring.
    m_logout->icon()->setVisible(!account.isLoggingOut());
    m_logoutSpinner->setVisible(account.isLoggingOut());
    m_delete->icon()->setVisible(!account.isDeleting());
    m_deleteSpinner->setVisible(account.isDeleting());
    m_logout->applyLook(look);
    m_delete->applyLook(look);
    // Deletion is drawn as the destructive one; on paper both are red.
    const QColor logoutInk = look.papercraft ? QColor(0xFFC62828) : look.text;
    const QColor deleteInk = look.papercraft ? QColor(0xFFC62828) : QColor(0xFFFF6B6B);
    m_logout->icon()->setColor(logoutInk);
    styleLabel(m_logout->label(), logoutInk, look.font(15, QFont::Medium));
    m_delete->icon()->setColor(deleteInk);
    styleLabel(m_delete->label(), deleteInk, look.font(15, QFont::Medium));
    m_logoutSpinner->setColor(logoutInk);
    m_deleteSpinner->setColor(deleteInk);
    applyCardLook(look);
}

QCoro::Task<bool> AccountManagerWidget::confirmDeletion(QWidget *context)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *dialog = new SettingsMessageDialog(SettingsLook::current(), QStringLiteral("round/person_remove"), t.settingsDeleteAccount(),
                                             t.settingsDeleteAccountConfirm(),
                                             {{t.commonCancel(), false, false, QStringLiteral("cancel")},
                                              {t.commonDelete(), true, false, QStringLiteral("delete"), true}});
    const QVariant answer = co_await SettingsMessageDialog::ask(context, dialog, true, QStringLiteral("deleteAccountDialog"));
    // The type is tested before the value because QVariant::toBool also converts other types: a
    // string such as "cancel" would come out as true.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

QCoro::Task<> AccountManagerWidget::handleDeleteAccount(QPointer<AccountManagerWidget> self)
{
    // Tested before the dialog opens, so a tap during a running deletion does not ask again.
    if (!self || AccountService::instance().isDeleting())
        co_return;
    const bool confirmed = co_await confirmDeletion(self);
    if (!confirmed)
        co_return;
    // Only the service is used after the dialog, so `self` needs no second test and the confirmed
    // deletion does not depend on the card.
    co_await AccountService::instance().deleteAccount();
}

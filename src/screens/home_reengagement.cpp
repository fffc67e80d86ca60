#include "screens/home_reengagement.h"

#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "services/notification.h"
#include "services/reengagement_notification.h"
#include "services/session.h"
#include "toolkit/modal_route.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "widgets/common/reengagement_dialog.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace HomeReengagement {

namespace {

bool g_asking = false;

// The screen's language as a catalogue of its own, so the texts outlive the screen's.
std::shared_ptr<const AppLocalizations> catalogueOf(QWidget *home)
{
    return lookupAppLocalizations(AppLocale::fromTag(AppLocalizations::of(home).canonicalLocale));
}

bool isMessageKey(const QString &key)
{
    for (const ReengagementCategoryInfo &info : ReengagementMessages::categories())
        if (ReengagementMessages::family(info.category).contains(key))
            return true;
    return false;
}

} // namespace

QString _getLocalizedReengagementMessage(const AppLocalizations &texts, const QString &key)
{
    const QString known = isMessageKey(key) ? key : QStringLiteral("reengagement2d_1");
    return texts.textByName(known).value_or(texts.reengagement2d_1());
}

QCoro::Task<> _scheduleReengagementNotifications(QWidget *home)
{
    if (!home || !Session::token())
        co_return;
    const std::shared_ptr<const AppLocalizations> texts = catalogueOf(home);
    auto lookup = [texts](const QString &key) { return _getLocalizedReengagementMessage(*texts, key); };
    co_await Reengagement::scheduleAllReengagementNotifications(std::move(lookup));

    const Preferences &prefs = Preferences::instance();
    if (prefs.getBool(QStringLiteral("daily_reminder_enabled")).value_or(false)) {
        const int hour = static_cast<int>(prefs.getInt(QStringLiteral("reminder_hour")).value_or(10));
        const int minute = static_cast<int>(prefs.getInt(QStringLiteral("reminder_minute")).value_or(30));
        co_await Notifications::scheduleDailyNotification(hour, minute, texts->dailyReminderNotificationTitle(),
                                                          texts->dailyReminderNotificationBody());
    }
}

QCoro::Task<> _checkAndShowReengagementDialog(QWidget *home)
{
    QPointer<QWidget> screen(home);
    // One question at a time: a home that comes in while another's question is on its way
    // (a sign-in right after a logout) would stack a second one over it.
    if (!screen || g_asking || Preferences::instance().getBool(Reengagement::kDialogShownKey).value_or(false))
        co_return;
    g_asking = true;
    const std::unique_ptr<bool, void (*)(bool *)> asking(&g_asking, [](bool *flag) { *flag = false; });
    co_await ClockUtil::sleep(kDialogDelayMs);
    if (!screen)
        co_return;
    const bool allowed = co_await _showReengagementPermissionDialog(screen);
    if (allowed) {
        co_await Notifications::requestNotificationPermission();
        co_await Reengagement::setReengagementEnabled(true);
    } else {
        co_await Reengagement::setReengagementEnabled(false);
    }
    Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
}

QCoro::Task<bool> _showReengagementPermissionDialog(QWidget *home)
{
    if (!home)
        co_return false;
    const ThemeProvider *theme = AppState::find<ThemeProvider>();
    const LocaleProvider *locale = AppState::find<LocaleProvider>();
    const AppLocalizations &texts = AppLocalizations::of(home);
    auto *dialog = new ReengagementDialog(texts, theme ? theme->currentTheme() : QStringLiteral("default"),
                                          locale ? locale->languageCode() : texts.canonicalLocale);
    DialogOptions options;
    options.barrierDismissible = false;
    options.name = QStringLiteral("reengagementDialog");
    const QVariant result = co_await showAppDialog(home, dialog, options);
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

} // namespace HomeReengagement

/*
 * Plans the localised notifications again and only then switches the locale provider. While the
 * planning runs the app is still in the old language, so the new catalogue is looked up explicitly
 * and handed along. A language without a catalogue ends the change before anything is planned.
 */
#include "features/settings/language_change.h"

#include "l10n/app_localizations.h"
#include "providers/locale.h"
#include "services/notification.h"
#include "services/reengagement_notification.h"
#include "services/study_reminder.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <memory>

namespace LanguageChange {

namespace {

const QString kTag = QStringLiteral("[Settings] ");

// Searches the key families of all re-engagement categories, which keeps
// localizedReengagementMessage from looking up other strings in the catalogue.
bool isMessageKey(const QString &key)
{
    for (const ReengagementCategoryInfo &info : ReengagementMessages::categories())
        if (ReengagementMessages::family(info.category).contains(key))
            return true;
    return false;
}

QCoro::Task<> replan(std::shared_ptr<const AppLocalizations> texts)
{
    const StudyReminderPrefs::Settings reminder = StudyReminderPrefs::load();
    if (reminder.enabled)
        co_await Notifications::scheduleDailyNotification(reminder.hour, reminder.minute, texts->dailyReminderNotificationTitle(),
                                                          texts->dailyReminderNotificationBody());
    // The lambda captures the shared pointer by value, so the catalogue lives as long as any copy
    // of the function does.
    auto lookup = [texts](const QString &key) { return localizedReengagementMessage(*texts, key); };
    co_await Reengagement::scheduleAllReengagementNotifications(std::move(lookup));
}

} // namespace

QString localizedReengagementMessage(const AppLocalizations &texts, const QString &key)
{
    if (!isMessageKey(key))
        return key;
    // A message key that the catalogue lacks is shown as the key itself.
    return texts.textByName(key).value_or(key);
}

QCoro::Task<> apply(LocaleProvider &locale, QString code)
{
    // Compared in canonical form, so an old code for the language in force does not count as a
    // change.
    const QString wanted = LocaleProvider::canonicalLanguageCode(code);
    if (wanted == locale.languageCode())
        co_return;
    std::shared_ptr<const AppLocalizations> texts;
    try {
        texts = lookupAppLocalizations(AppLocale(wanted));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("no texts for ") + wanted);
        co_return;
    }
    try {
        co_await replan(texts);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("notifications not planned again: ") + Detached::describe(std::current_exception()));
    }
    co_await locale.setLocale(wanted);
}

} // namespace LanguageChange

/*
 * Turns the separate keys of the preferences store into one SettingsData value and back. Loading
 * falls back key by key to the defaults of the record. Saving writes key by key and touches the
 * notifications only after the last write went through, so a refused write leaves the notification
 * plans as they were.
 */
#include "features/settings/app_settings_store.h"

#include "models/storage_exception.h"
#include "platform/preferences.h"
#include "services/notification.h"
#include "services/reengagement_notification.h"
#include "services/study_reminder.h"
#include "utils/diag.h"

#include <algorithm>

namespace AppSettingsStore {

namespace {

const QString kTag = QStringLiteral("[SaveSettings] ");

// Turns the store's false answer into an exception, which ends saveSettings at the first refused
// key; the message names that key.
void stored(bool written, const QString &key)
{
    if (!written)
        throw StorageException(QStringLiteral("could not store ") + key);
}

} // namespace

QCoro::Task<SettingsData> loadSettings()
{
    const Preferences &prefs = Preferences::instance();
    SettingsData data;
    data.dailyReminderEnabled = prefs.getBool(kDailyReminderEnabled).value_or(data.dailyReminderEnabled);
    // The clamp works on the 64-bit value before the cast: a stored 99 becomes hour 23 and -5
    // becomes 0, and a number too large for int cannot wrap round into a valid-looking hour.
    data.reminderHour = static_cast<int>(std::clamp<qint64>(prefs.getInt(kReminderHour).value_or(data.reminderHour), 0, 23));
    data.reminderMinute = static_cast<int>(std::clamp<qint64>(prefs.getInt(kReminderMinute).value_or(data.reminderMinute), 0, 59));
    data.soundEnabled = prefs.getBool(kSoundEnabled).value_or(data.soundEnabled);
    data.gamificationEnabled = prefs.getBool(kGamificationEnabled).value_or(data.gamificationEnabled);
    data.reengagementEnabled = prefs.getBool(kReengagementEnabled).value_or(data.reengagementEnabled);
    data.aiLanguage = prefs.getString(kAiLanguage).value_or(data.aiLanguage);
    co_return data;
}

QCoro::Task<> saveSettings(SettingsData data, std::optional<ReminderTexts> texts)
{
    Preferences &prefs = Preferences::instance();
    stored(prefs.setBool(kDailyReminderEnabled, data.dailyReminderEnabled), kDailyReminderEnabled);
    stored(prefs.setInt(kReminderHour, data.reminderHour), kReminderHour);
    stored(prefs.setInt(kReminderMinute, data.reminderMinute), kReminderMinute);
    stored(prefs.setBool(kSoundEnabled, data.soundEnabled), kSoundEnabled);
    stored(prefs.setBool(kGamificationEnabled, data.gamificationEnabled), kGamificationEnabled);
    stored(prefs.setBool(kReengagementEnabled, data.reengagementEnabled), kReengagementEnabled);
    Diag::line(kTag + QStringLiteral("stored"));

    if (!data.dailyReminderEnabled) {
        const bool cancelled = co_await Notifications::cancelDailyNotification();
        Diag::line(kTag + QStringLiteral("daily reminder cancelled: %1").arg(cancelled));
    } else if (texts) {
        // Asked on each save that carries texts while the reminder is on. A refusal is only
        // logged: the switch written above stays on in the store.
        const bool permitted = co_await Notifications::requestNotificationPermission();
        if (permitted) {
            const bool planned = co_await Notifications::scheduleDailyNotification(data.reminderHour, data.reminderMinute,
                                                                                   texts->title, texts->body);
            // The minute is padded to two digits, so hour 9 and minute 5 are logged as 9:05. The
            // last argument is the scheduler's answer, and a false one raises nothing.
            Diag::line(kTag + QStringLiteral("daily reminder planned at %1:%2: %3")
                                  .arg(data.reminderHour)
                                  .arg(data.reminderMinute, 2, 10, QLatin1Char('0'))
                                  .arg(planned));
        } else {
            Diag::line(kTag + QStringLiteral("permission refused, nothing planned"));
        }
    }

    co_await Reengagement::setReengagementEnabled(data.reengagementEnabled);
    Diag::line(kTag + QStringLiteral("re-engagement %1").arg(data.reengagementEnabled ? "on" : "off"));
    // Comes after the writes and the planning, so a view that reads the reminder again on this
    // notice finds the new values.
    StudyReminderPrefs::notifyChanged();
}

} // namespace AppSettingsStore

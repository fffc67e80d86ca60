/*
 * Keeps the daily reminder's settings in the preferences and the scheduled notification in step
 * with them. load() reads them back, set() changes both, and the shared revision() object tells
 * listeners through a rising counter that something changed.
 */
#include "services/study_reminder.h"

#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "services/notification.h"
#include "utils/reset_registry.h"

#include <algorithm>

namespace {

// load() and set() share these keys; renaming one makes stored values fall back to their defaults.
const QString kEnabled = QStringLiteral("daily_reminder_enabled");
const QString kHour = QStringLiteral("reminder_hour");
const QString kMinute = QStringLiteral("reminder_minute");

} // namespace

// One instance for the whole app; the reset sets its counter to 0 without emitting the signal.
StudyReminderPrefs &StudyReminderPrefs::revision()
{
    static StudyReminderPrefs instance;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("StudyReminderPrefs"), [] { instance.m_value = 0; });
    return instance;
}

StudyReminderPrefs::Settings StudyReminderPrefs::load()
{
    Settings settings;
    try {
        const Preferences &prefs = Preferences::instance();
        // With nothing stored, the reminder is off and set to 10:30.
        settings.enabled = prefs.getBool(kEnabled).value_or(false);
        settings.hour = static_cast<int>(prefs.getInt(kHour).value_or(10));
        settings.minute = static_cast<int>(prefs.getInt(kMinute).value_or(30));
    } catch (...) {
        // Drops values already read, so a failure never yields a half-filled result.
        return Settings{};
    }
    return settings;
}

QCoro::Task<bool> StudyReminderPrefs::set(bool enabled, int hour, int minute, const AppLocalizations &texts)
{
    // Out-of-range times are pulled in, not refused: 25:-5 becomes 23:00.
    hour = std::clamp(hour, 0, 23);
    minute = std::clamp(minute, 0, 59);
    // The texts are read before the first wait: the catalogue belongs to the caller.
    const QString title = texts.dailyReminderNotificationTitle();
    const QString body = texts.dailyReminderNotificationBody();
    if (enabled) {
        const bool permitted = co_await Notifications::requestNotificationPermission();
        // A refusal returns before anything is written, so the earlier settings stay. Switching
        // off asks for no permission.
        if (!permitted)
            co_return false;
    }
    Preferences &prefs = Preferences::instance();
    prefs.setBool(kEnabled, enabled);
    prefs.setInt(kHour, hour);
    prefs.setInt(kMinute, minute);
    if (enabled)
        co_await Notifications::scheduleDailyNotification(hour, minute, title, body);
    else
        co_await Notifications::cancelDailyNotification();
    // Comes after the writes, so a listener that calls load() sees the new settings.
    notifyChanged();
    co_return true;
}

void StudyReminderPrefs::notifyChanged()
{
    StudyReminderPrefs &r = revision();
    // Counts up before emitting, so slots receive the new number.
    Q_EMIT r.revisionChanged(++r.m_value);
}

#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The learner's app-wide switches as one value: the daily study reminder and its time, sound,
// gamification and re-engagement. A change builds a new record from the current one.
struct SettingsData {
    bool dailyReminderEnabled = false;
    int reminderHour = 10;
    int reminderMinute = 30;
    bool soundEnabled = true;
    bool gamificationEnabled = true;
    bool reengagementEnabled = true;
    // Carried for readers of the record; the store never writes it back, so an AI language
    // chosen meanwhile on the AI settings card stays.
    QString aiLanguage = QStringLiteral("en");

    bool operator==(const SettingsData &) const = default;
};

// The daily reminder notification's texts in the learner's language.
struct ReminderTexts {
    QString title;
    QString body;
};

// The record's keys in the preferences store, and the notification plans that follow a save.
namespace AppSettingsStore {

inline const QString kDailyReminderEnabled = QStringLiteral("daily_reminder_enabled");
inline const QString kReminderHour = QStringLiteral("reminder_hour");
inline const QString kReminderMinute = QStringLiteral("reminder_minute");
inline const QString kSoundEnabled = QStringLiteral("sound_enabled");
inline const QString kGamificationEnabled = QStringLiteral("gamification_enabled");
inline const QString kReengagementEnabled = QStringLiteral("reengagement_enabled");
inline const QString kAiLanguage = QStringLiteral("ai_language");
inline const QString kReminderPermissionDialogShown = QStringLiteral("reminder_permission_dialog_shown");

// Each absent key (or one holding another type) takes the default record's value.
QCoro::Task<SettingsData> loadSettings();

// Stores the six switches in order, then plans or cancels the daily reminder (with texts and
// the reminder on: asks for the permission and plans it when granted; off: cancels it; on
// without texts: leaves any plan alone), passes the re-engagement switch on and tells the
// reminder's views. A write the store refuses raises StorageException; the writes before it
// stay.
QCoro::Task<> saveSettings(SettingsData data, std::optional<ReminderTexts> texts);

} // namespace AppSettingsStore

#pragma once

#include "features/settings/app_settings_store.h"
#include "utils/async_lock.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

// The app settings as every open settings card shows them. Changes wait for the first load and
// for each other, and each is applied to the record the one before it left, so two quick
// switches both land and neither brings back the other's old value. The record is read again
// on every change of the reminder's revision (a save, or the menu-bar panel's reminder).
class AppSettingsState : public QObject
{
    Q_OBJECT
public:
    using Edit = std::function<void(SettingsData &)>;

    static AppSettingsState &instance();

    bool isLoaded() const { return m_loaded; }
    const SettingsData &settings() const { return m_settings; }

    // Reads the store afresh.
    QCoro::Task<> load();
    // Applies `edit` to the latest record and saves it with `texts` (AppSettingsStore); the
    // saved record then shows. Answers false, leaving the record as it was, when the store
    // refused a write.
    QCoro::Task<bool> change(Edit edit, std::optional<ReminderTexts> texts);
    // Plans the daily reminder again at the stored time in these texts when it is on, without
    // asking for the permission.
    QCoro::Task<> replanDailyReminder(ReminderTexts texts);

Q_SIGNALS:
    void changed();

private:
    AppSettingsState();
    QCoro::Task<bool> applyChange(Edit edit, std::optional<ReminderTexts> texts);
    void show(const SettingsData &data);

    SettingsData m_settings;
    bool m_loaded = false;
    AsyncLock m_changes;
};

/*
 * Holds the app's current settings in memory and passes edits on to the store. An edit is applied
 * to a copy, saved, and only then shown through changed(), so a failed save leaves the visible
 * settings as they were. A new revision of the reminder preferences triggers a reload.
 */
#include "features/settings/app_settings_state.h"

#include "services/notification.h"
#include "services/study_reminder.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

namespace {

const QString kTag = QStringLiteral("[Settings] ");

} // namespace

AppSettingsState &AppSettingsState::instance()
{
    static AppSettingsState state;
    // Clearing m_loaded together with the values makes the next change load the store again.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("AppSettingsState"), [] {
        state.m_settings = SettingsData{};
        state.m_loaded = false;
    });
    return state;
}

AppSettingsState::AppSettingsState()
{
    connect(&StudyReminderPrefs::revision(), &StudyReminderPrefs::revisionChanged, this,
            [this] { Detached::start(load(), kTag); });
}

QCoro::Task<> AppSettingsState::load()
{
    const SettingsData data = co_await AppSettingsStore::loadSettings();
    // Set only once the load has succeeded; if it throws, the next change tries to load again.
    m_loaded = true;
    show(data);
}

QCoro::Task<bool> AppSettingsState::change(Edit edit, std::optional<ReminderTexts> texts)
{
    // The step owns the edit and the texts, and applyChange takes them by value, so its coroutine
    // holds copies of its own.
    auto step = [this, edit = std::move(edit), texts = std::move(texts)]() { return applyChange(edit, texts); };
    co_return co_await m_changes.run(std::move(step));
}

QCoro::Task<bool> AppSettingsState::applyChange(Edit edit, std::optional<ReminderTexts> texts)
{
    // A change asked for before the first load builds on what is stored, never on defaults.
    if (!m_loaded)
        co_await load();
    SettingsData next = m_settings;
    edit(next);
    try {
        co_await AppSettingsStore::saveSettings(next, texts);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("settings not saved: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
    show(next);
    co_return true;
}

QCoro::Task<> AppSettingsState::replanDailyReminder(ReminderTexts texts)
{
    // Works from the settings in memory without loading them, so before the first load it sees the
    // defaults.
    const SettingsData data = m_settings;
    if (!data.dailyReminderEnabled)
        co_return;
    co_await Notifications::scheduleDailyNotification(data.reminderHour, data.reminderMinute, texts.title, texts.body);
}

void AppSettingsState::show(const SettingsData &data)
{
    m_settings = data;
    Q_EMIT changed();
}

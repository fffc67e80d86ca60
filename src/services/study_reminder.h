#pragma once

#include <QCoroTask>
#include <QObject>

class AppLocalizations;

// The daily study reminder's stored settings: "daily_reminder_enabled" (false),
// "reminder_hour" (10) and "reminder_minute" (30).
class StudyReminderPrefs : public QObject
{
    Q_OBJECT
public:
    struct Settings {
        bool enabled = false;
        int hour = 10;
        int minute = 30;
        bool operator==(const Settings &) const = default;
    };

    static Settings load();
    // Clamps the time; enabling asks for permission first and, refused, answers false and
    // changes nothing. Schedules or cancels the reminder with the catalogue's texts.
    static QCoro::Task<bool> set(bool enabled, int hour, int minute, const AppLocalizations &texts);
    static void notifyChanged();

    // Advanced after every change of the settings; who shows them reloads on revisionChanged.
    static StudyReminderPrefs &revision();
    int value() const { return m_value; }

Q_SIGNALS:
    void revisionChanged(int value);

private:
    StudyReminderPrefs() = default;
    int m_value = 0;
};

#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QPointer>

class PaperSwitch;

// The app settings card: the daily study reminder and its time, sound, gamification and
// re-engagement switches, the app's language and its font. Every change goes through the one
// app settings state, so the cards of the tab and of the app settings page stay alike; the
// switches take taps once the stored values are in.
class AppSettingsWidget : public SettingsCard
{
    Q_OBJECT
public:
    explicit AppSettingsWidget(QWidget *parent = nullptr);

    PaperSwitch *reminderSwitch() const { return m_reminder; }
    PaperSwitch *soundSwitch() const { return m_sound; }
    PaperSwitch *gamificationSwitch() const { return m_gamification; }
    PaperSwitch *reengagementSwitch() const { return m_reengagement; }
    SettingsRow *timeRow() const { return m_timeRow; }
    SettingsRow *languageRow() const { return m_languageRow; }
    SettingsRow *fontRow() const { return m_fontRow; }
    QLabel *timeValue() const { return m_timeValue; }
    QLabel *languageValue() const { return m_languageValue; }
    QLabel *fontValue() const { return m_fontValue; }

    // The reminder's time as the language writes a time of day.
    static QString timeText(int hour, int minute, const QString &languageCode);

private:
    void reread();
    void showState();

    static QCoro::Task<> loadAndReplan(QPointer<AppSettingsWidget> self);
    static QCoro::Task<> handleReminderToggle(QPointer<AppSettingsWidget> self, bool on);
    static QCoro::Task<> handleTimeSelection(QPointer<AppSettingsWidget> self);
    static QCoro::Task<> handleReengagementToggle(QPointer<AppSettingsWidget> self, bool on);
    static QCoro::Task<> handleAppLanguageSelection(QPointer<AppSettingsWidget> self);
    static QCoro::Task<> handleAppFontSelection(QPointer<AppSettingsWidget> self);
    static QCoro::Task<bool> checkAndRequestPermission(QPointer<AppSettingsWidget> self);

    SettingsRow *m_reminderRow;
    SettingsRow *m_timeRow;
    SettingsRow *m_soundRow;
    SettingsRow *m_gamificationRow;
    SettingsRow *m_reengagementRow;
    SettingsRow *m_languageRow;
    SettingsRow *m_fontRow;
    PaperSwitch *m_reminder;
    PaperSwitch *m_sound;
    PaperSwitch *m_gamification;
    PaperSwitch *m_reengagement;
    QLabel *m_timeValue;
    QLabel *m_languageValue;
    QLabel *m_fontValue;
};

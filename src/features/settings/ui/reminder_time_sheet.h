#pragma once

#include "features/settings/ui/settings_ui_kit.h"

#include <QCoroTask>
#include <QTime>
#include <QWidget>

#include <optional>

class AppLocalizations;
class QPushButton;
class WheelPicker;

// The sheet the reminder's time is picked on: "Not Now", the title and "OK" over two wheels,
// hours and minutes, in the language's digits. Laid out left to right in every language.
class ReminderTimeSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "reminderTimeSheet";

    ReminderTimeSheet(const SettingsLook &look, const AppLocalizations &texts, QTime start, QWidget *parent = nullptr);

    // The picked time, or none when the sheet closed another way than with "OK".
    static QCoro::Task<std::optional<QTime>> pick(QWidget *context, QTime start);
    // "07" in the language's own digits.
    static QString twoDigits(int value, const QString &languageCode);

    WheelPicker *hours() const { return m_hours; }
    WheelPicker *minutes() const { return m_minutes; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *notNowButton() const { return m_notNow; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsLook m_look;
    WheelPicker *m_hours;
    WheelPicker *m_minutes;
    QPushButton *m_ok;
    QPushButton *m_notNow;
};

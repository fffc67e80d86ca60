#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The bridge to the native focus alerts; the home screen only asks which notification the
// user tapped.
class FocusAlerts
{
public:
    explicit FocusAlerts(QString notificationChannel);

    // The tapped notification's identifier, once; none when there is none or the call fails.
    QCoro::Task<std::optional<QString>> takeTap();

private:
    QString m_notificationChannel;
};

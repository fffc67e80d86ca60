#pragma once

#include <QCoroTask>
#include <QString>

class AppLocalizations;
class QWidget;

// The home screen's part in the re-engagement notifications: the series planned when the app
// goes to the background (and at quit), and the one-time question whether reminders may come.
namespace HomeReengagement {

inline constexpr int kDialogDelayMs = 500;

// Plans the series in the screen's language and refreshes the daily reminder; nothing when
// the screen is gone or nobody is signed in.
QCoro::Task<> _scheduleReengagementNotifications(QWidget *home);
// The catalogue's text for one of the 40 message keys; any other key gives reengagement2d_1.
QString _getLocalizedReengagementMessage(const AppLocalizations &texts, const QString &key);
// Asks once, half a second after the first frame.
QCoro::Task<> _checkAndShowReengagementDialog(QWidget *home);
// Shows the dialog; answers the learner's choice (any other way of closing it is false).
QCoro::Task<bool> _showReengagementPermissionDialog(QWidget *home);

} // namespace HomeReengagement

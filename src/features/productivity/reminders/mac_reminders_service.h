#pragma once

#include "features/productivity/reminders/mac_reminder.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantList>

// The app's side of "tavora/reminders", which shows the reminders as desktop notifications.
// Nothing here throws: a failure is logged and answered with the default.
namespace MacRemindersService {

inline const QString kChannel = QStringLiteral("tavora/reminders");

// "notDetermined" without an answer.
QCoro::Task<QString> permissionStatus();
// Replaces every planned reminder by these.
QCoro::Task<bool> sync(QVariantList specs);
QCoro::Task<> cancelAll();

} // namespace MacRemindersService

// What `sync` sends for the enabled reminders, weekdays in the native numbering (1 = Sunday).
QVariantList nativeReminderSpecs(const QList<MacReminder> &reminders);

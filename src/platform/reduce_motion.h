#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The desktop's "reduce motion" choice: the settings portal's `enable-animations` of the
// desktop interface, read once at start and followed as it changes. Screens ask `isOn()` when
// they build; until the portal answers, and when there is none, motion stays on.
namespace ReduceMotion {

bool isOn();
// Asks the portal and starts following its changes.
QCoro::Task<> refresh();

// Seams: another bus name for the portal (tests serve a fake one) and a fixed answer.
void setServiceName(const QString &name);
void setOverride(std::optional<bool> reduce);

} // namespace ReduceMotion

#pragma once

#include <QString>

// Whether the app already runs for this user: its instance lock in the folder where this
// user's launches meet (SingleInstance::defaultDirectory) is held by a live process.
namespace InstanceProbe {

QString lockPath();
bool anotherInstanceRuns();

} // namespace InstanceProbe

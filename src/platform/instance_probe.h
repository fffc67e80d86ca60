#pragma once

#include <QString>

// Whether the app already runs for this user: its instance lock in
// $XDG_RUNTIME_DIR/tavora/instance.lock is held by a live process.
namespace InstanceProbe {

QString lockPath();
bool anotherInstanceRuns();

} // namespace InstanceProbe

#pragma once

#include <QString>

// Pictures of screens for a person to look at. Every screenshot test writes below the folder
// that TAVORA_SCREENSHOT_DIR names, in a subfolder of its own, and its name starts with
// "Screenshot" so that scripts/screenshots finds it.
namespace Screenshots {

// The test's subfolder, made when missing; empty when the variable is unset, and then the test
// writes nothing.
QString folder(const QString &subfolder);

} // namespace Screenshots

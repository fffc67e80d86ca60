#pragma once

#include <QString>

// What the machine says about itself, for the agent texts of the sign-in requests.
namespace DeviceInfo {

// The hardware model ("ThinkPad X1 Carbon Gen 11"), else the CPU architecture; never empty and
// free of characters a header cannot hold.
QString model();

} // namespace DeviceInfo

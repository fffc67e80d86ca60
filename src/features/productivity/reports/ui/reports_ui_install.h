#pragma once

// The focus reports' pages: the "reports" route any screen opens them by.
namespace ReportsUiInstall {

void install();

} // namespace ReportsUiInstall

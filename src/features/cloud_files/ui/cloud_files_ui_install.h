#pragma once

// The cloud-files room's pages: the cloud tab, the drive's start in the home screen's first
// frame and when files are shared, and its steps of the full sync.
namespace CloudFilesUiInstall {

void install();

} // namespace CloudFilesUiInstall

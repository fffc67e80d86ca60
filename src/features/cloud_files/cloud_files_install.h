#pragma once

// The cloud-files room's declarations: the cloud-drive state and the two players, their part
// of the wipes, the deadlines of the drive's requests, its tables and preferences, and the
// cache's sync after a replay of the queue.
namespace CloudFilesInstall {

void install();

} // namespace CloudFilesInstall

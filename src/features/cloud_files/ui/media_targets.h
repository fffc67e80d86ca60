#pragma once

#include "models/cloud_file.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

// The drive's video and recorder targets: what a tap on a video and the add menu's "record"
// open.
namespace MediaTargets {

// Puts the video screen and the voice recorder into the drive's targets.
void install();

// Pauses the audio, starts the video and opens its screen; a video that cannot start says so.
QCoro::Task<> playVideo(QPointer<QWidget> context, CloudFile file);

} // namespace MediaTargets

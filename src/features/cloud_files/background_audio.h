#pragma once

#include <QCoroTask>

// Stands in for the background audio set-up until the audio player arrives: nothing to set up.
namespace BackgroundAudio {

QCoro::Task<> init();

} // namespace BackgroundAudio

#include "features/cloud_files/background_audio.h"

namespace BackgroundAudio {

QCoro::Task<> init()
{
    co_return;
}

} // namespace BackgroundAudio

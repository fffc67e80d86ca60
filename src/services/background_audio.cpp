/*
 * Start-up is a coroutine that does nothing and finishes at once.
 */
#include "services/background_audio.h"

namespace BackgroundAudio {

QCoro::Task<> init()
{
    co_return;
}

} // namespace BackgroundAudio

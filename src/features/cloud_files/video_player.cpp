#include "features/cloud_files/video_player.h"

QCoro::Task<> VideoPlayerProvider::stop()
{
    Q_EMIT changed();
    co_return;
}

#include "features/cloud_files/ui/mini_video_overlay.h"

#include "features/cloud_files/video_player.h"
#include "utils/app_state.h"

MiniVideoOverlay::MiniVideoOverlay(QWidget *parent)
    : QWidget(parent)
{
    AppState::get<VideoPlayerProvider>();
    hide();
}

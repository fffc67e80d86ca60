/*
 * Looks up the video player provider, then hides itself on construction.
 */
#include "widgets/video/mini_video_overlay.h"

#include "providers/video_player.h"
#include "toolkit/app_state.h"

MiniVideoOverlay::MiniVideoOverlay(QWidget *parent)
    : QWidget(parent)
{
    AppState::get<VideoPlayerProvider>();
    hide();
}

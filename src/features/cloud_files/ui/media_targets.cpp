/*
 * Connects the drive's video and recorder hooks to the screens that serve them. A tap on a video
 * runs playVideo as a detached coroutine, which pauses the audio, starts the video, opens its
 * screen and reports a failure once the play call has finished.
 */
#include "features/cloud_files/ui/media_targets.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/video_player_screen.h"
#include "features/cloud_files/ui/voice_recorder_sheet.h"
#include "features/cloud_files/video_player.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/toast.h"
#include "utils/app_state.h"
#include "utils/detached.h"

namespace MediaTargets {

QCoro::Task<> playVideo(QPointer<QWidget> context, CloudFile file)
{
    co_await AppState::get<AudioPlayerProvider>().pause();
    VideoPlayerProvider &video = AppState::get<VideoPlayerProvider>();
    bool failed = false;
    // Declared after `failed`, so it is destroyed first and takes the connection with it; the
    // handler can never write to a flag that is gone.
    QObject watch;
    // Connected before play is called, so an early failure is caught too; a failure of another
    // file is ignored by its id.
    QObject::connect(&video, &VideoPlayerProvider::playFailed, &watch, [&failed, ugid = file.fileUgid](const QString &failedUgid) {
        failed = failed || failedUgid == ugid;
    });
    // The screen opens at once and shows the loading; the play goes on under it.
    QCoro::Task<> playing = video.play(file);
    VideoPlayerScreen::open(context.data());
    co_await std::move(playing);
    if (failed)
        ToastService::show(context.data(), CurrentTexts::of(context.data()).commonSomethingWentWrong(), ToastIcon::error);
}

void install()
{
    DriveTargets &targets = DriveTargets::instance();
    targets.playVideo = [](QWidget *context, const CloudFile &file) {
        // The context is held weakly, since its widget may be gone before the coroutine resumes.
        Detached::start(playVideo(QPointer<QWidget>(context), file), QStringLiteral("[VideoPlayer] "));
    };
    targets.openVoiceRecorder = [](QWidget *context, bool isPapercraft) -> QCoro::Task<> {
        return VoiceRecorderSheet::show(context, isPapercraft);
    };
}

} // namespace MediaTargets

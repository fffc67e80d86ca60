#pragma once

#include "features/cloud_files/cloud_files.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QCoroTask>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Where the browser's actions lead: the viewers, players, dialogs and the share panel that
// other screens provide. Some start as a stand-in that logs and does nothing; the screens
// that arrive later put themselves in, and tests record the calls.
struct DriveTargets {
    using MoveCallback = std::function<QCoro::Task<>(std::optional<QString>)>;

    std::function<void(QWidget *, const CloudFile &)> openImageViewer;
    std::function<void(QWidget *, CloudFilesProvider &, const CloudFile &)> playFolderAudio;
    // Pauses the audio, starts the video and opens its screen.
    std::function<void(QWidget *, const CloudFile &)> playVideo;
    std::function<QCoro::Task<>(QWidget *, const CloudFile &, bool previewPdf)> openPdf;
    std::function<QCoro::Task<>(QWidget *, const CloudFile &, bool isPapercraft)> showPreview;
    std::function<QCoro::Task<std::optional<QString>>(QWidget *, bool isPapercraft)> showPlaylistPicker;
    std::function<QCoro::Task<>(QWidget *, bool isPapercraft, QList<FileFolder>, std::optional<QString> current, MoveCallback)>
        showMoveDialog;
    // The voice recorder sheet of the add menu; completes when the sheet closes.
    std::function<QCoro::Task<>(QWidget *, bool isPapercraft)> openVoiceRecorder;
    // The playlists sheet the breadcrumb bar opens.
    std::function<QCoro::Task<>(QWidget *, bool isPapercraft)> showPlaylists;
    // Offers one downloaded file to the system's share panel, pointing from `origin`.
    std::function<QCoro::Task<>(QWidget *, QString path, QRect origin)> share;

    static DriveTargets &instance();
    // Back to the stand-ins.
    static void reset();
};

#pragma once

#include "models/cloud_file.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

class VideoController;

// The app's video playback: the one cloud video playing, its controller, the speed kept
// across videos, and whether it shows full screen or in the small overlay. Every play and
// every stop raises the generation: a play that finds it moved on at a wait leaves the state
// to the newer request, so an overtaken play never releases the newer controller and a stop
// during loading leaves nothing playing out of sight.
class VideoPlayerProvider : public QObject
{
    Q_OBJECT
public:
    explicit VideoPlayerProvider(QObject *parent = nullptr);
    ~VideoPlayerProvider() override;

    QCoro::Task<> play(CloudFile file);
    QCoro::Task<> stop();
    QCoro::Task<> toggle();
    void seekBy(qint64 offsetMs);
    void seekTo(qint64 positionMs);
    void cycleSpeed();
    void minimize();
    void markExpanded();
    // Releases the player without waiting for it, then drops every listener.
    void dispose();

    const std::optional<CloudFile> &current() const { return m_current; }
    VideoController *controller() const { return m_controller.get(); }
    bool isPlaying() const;
    bool isMinimized() const { return m_isMinimized; }
    bool isLoading() const { return m_isLoading; }
    double speed() const { return m_speed; }

Q_SIGNALS:
    void changed();
    // The video `play` was asked for could not start (and is no longer current).
    void playFailed(const QString &fileUgid);

private:
    QCoro::Task<> _disposeController();
    void _onControllerTick() { Q_EMIT changed(); }

    std::optional<CloudFile> m_current;
    std::unique_ptr<VideoController, void (*)(VideoController *)> m_controller;
    bool m_isMinimized = false;
    bool m_isLoading = false;
    double m_speed = 1.0;
    int m_generation = 0;
};

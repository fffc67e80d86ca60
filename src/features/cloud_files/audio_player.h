#pragma once

#include "features/cloud_files/queue_player.h"
#include "models/cloud_file.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

// The app's audio playback: a queue of cloud files played one after another, each from its
// cached copy or streamed from the server with the session's headers, under the desktop's
// media controls. Every new queue and every stop raises the play generation; a request that
// finds the generation moved on at any of its waits changes nothing more, and its late
// failure is dropped.
class AudioPlayerProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSpeeds[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

    // The player is made here unless one is given (tests give their own).
    explicit AudioPlayerProvider(std::unique_ptr<QueuePlayer> player = nullptr, QObject *parent = nullptr);
    ~AudioPlayerProvider() override;

    QCoro::Task<> playQueue(QList<CloudFile> files, int startIndex = 0);
    QCoro::Task<> playFile(CloudFile file);
    // The drive's entry: `folderAudio` is the shown folder's audio files in their order; the
    // tapped file starts a queue of them, or plays alone when the list lacks it.
    QCoro::Task<> playFolderAudio(QList<CloudFile> folderAudio, CloudFile tapped);
    QCoro::Task<> toggle();
    QCoro::Task<> next();
    QCoro::Task<> previous();
    QCoro::Task<> stop();
    QCoro::Task<> pause();
    // Seeks by a signed step, kept within the track (no upper bound while its length is unknown).
    void seekBy(qint64 offsetMs);
    void seekTo(qint64 positionMs);
    // The next speed of kSpeeds (one not in the list goes to the first), kept at once and
    // announced once the player took it.
    QCoro::Task<> cycleSpeed();

    bool hasNext() const { return m_player->nextIndex().has_value(); }
    bool hasPrevious() const { return m_player->previousIndex().has_value(); }

    const QList<CloudFile> &queue() const { return m_queue; }
    const std::optional<CloudFile> &current() const { return m_current; }
    bool hasCurrentFile() const { return m_current.has_value(); }
    QString currentFileName() const { return m_current ? m_current->originalFilename : QString(); }
    bool isPlaying() const { return m_isPlaying; }
    bool isBuffering() const { return m_isBuffering; }
    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    double speed() const { return m_speed; }
    int playGeneration() const { return m_playGeneration; }

    QueuePlayer &player() const { return *m_player; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> _configureSession();
    QCoro::Task<> _startPlayback(int generation);
    void _onPlayFailed(std::exception_ptr error, int generation);
    void onPlayerState(bool playing, QueuePlayer::Processing processing);
    void onPosition(qint64 positionMs);
    void onDuration(std::optional<qint64> durationMs);
    void onIndex(std::optional<int> index);

    std::unique_ptr<QueuePlayer> m_player;
    QList<CloudFile> m_queue;
    std::optional<CloudFile> m_current;
    bool m_isPlaying = false;
    bool m_isBuffering = false;
    qint64 m_position = 0;
    qint64 m_lastNotifiedPosition = 0;
    qint64 m_duration = 0;
    std::optional<qint64> m_lastDuration;
    bool m_durationSeen = false;
    double m_speed = 1.0;
    bool m_sessionConfigured = false;
    int m_playGeneration = 0;
};

#pragma once

#include "platform/media_backend.h"

#include <QMediaPlayer>
#include <QObject>

#include <functional>
#include <optional>

class QAudioOutput;
class QFile;
class QVideoSink;

// A QMediaPlayer behind the app's player face, with its audio output and video sink when asked.
//
// Qt 6.4's GStreamer player deadlocks when it seeks while its decoder links a new stream's output
// (the seek holds the output's state lock and waits on the demuxer's thread, which waits on that
// lock), and stop, pause, a position, a rate, a new source and its own end all seek or flush. So
// a player still prerolling its source is never driven: what is asked of it waits until it has
// settled, and a new source or the end of this player lets it go whole, deleted once it settles.
// Setting a source itself seeks right after it sets the pipeline going; a local file is read
// through a device so that its decoder cannot link anything before then.
class QtMediaPlayer : public QObject, public MediaBackend::Player
{
public:
    QtMediaPlayer(QObject *parent, Options options);
    ~QtMediaPlayer() override;

    QObject *object() override { return this; }
    void setEvents(Events events) override { m_events = std::move(events); }
    void setSource(const QUrl &url) override;
    void setSourceDevice(QIODevice *device, const QUrl &url) override;
    QUrl source() const override { return m_player ? m_player->source() : QUrl(); }
    void play() override;
    void pause() override;
    void stop() override;
    void setPosition(qint64 ms) override;
    void setPlaybackRate(double rate) override;
    double playbackRate() const override { return m_rate; }
    bool isPlaying() const override;
    qint64 position() const override;
    qint64 duration() const override { return m_player ? m_player->duration() : 0; }

private:
    QMediaPlayer *player();
    void build();
    void replaceSource(const std::function<void(QMediaPlayer *)> &set, bool empty, QFile *file = nullptr);
    void letGo();
    bool retryFile();
    void settle(bool playable);
    void onStatus(QMediaPlayer::MediaStatus status);
    void report(MediaBackend::Status status);

    Options m_options;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QVideoSink *m_sink = nullptr;
    // What the player reads a local file through; its child.
    QFile *m_file = nullptr;
    // The local file read through m_file while it prerolls: read that way, Qt's source now and
    // then fails to find the stream's type under load, and the file is taken again by the
    // player's own file source instead of failing.
    QUrl m_fileRetry;
    bool m_retrying = false;
    // From a new source until the backend reports it loaded or invalid.
    bool m_prerolling = false;
    // Asked while prerolling; a stop clears both.
    std::optional<QMediaPlayer::PlaybackState> m_wantedState;
    std::optional<qint64> m_wantedPosition;
    // Kept here: a player let go takes its own rate with it.
    double m_rate = 1.0;
    MediaBackend::Status m_reported = MediaBackend::Status::noMedia;
    // While what waited is taken: the statuses it brings are told after the one that settled.
    bool m_settling = false;
    std::optional<QMediaPlayer::MediaStatus> m_settledTo;
    Events m_events;
};

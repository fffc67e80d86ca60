#pragma once

#include "platform/media_backend.h"

#include <QMediaPlayer>
#include <QObject>

class QAudioOutput;
class QVideoSink;

// A QMediaPlayer behind the app's player face, with its audio output and video sink when asked.
class QtMediaPlayer : public QObject, public MediaBackend::Player
{
public:
    QtMediaPlayer(QObject *parent, Options options);
    ~QtMediaPlayer() override;

    QObject *object() override { return this; }
    void setEvents(Events events) override { m_events = std::move(events); }
    void setSource(const QUrl &url) override { m_player->setSource(url); }
    void setSourceDevice(QIODevice *device, const QUrl &url) override { m_player->setSourceDevice(device, url); }
    QUrl source() const override { return m_player->source(); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 ms) override { m_player->setPosition(ms); }
    void setPlaybackRate(double rate) override { m_player->setPlaybackRate(rate); }
    double playbackRate() const override { return m_player->playbackRate(); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }

private:
    void onStatus(QMediaPlayer::MediaStatus status);

    QMediaPlayer *m_player;
    QAudioOutput *m_output = nullptr;
    QVideoSink *m_sink = nullptr;
    Events m_events;
};

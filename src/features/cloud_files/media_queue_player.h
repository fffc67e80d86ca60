#pragma once

#include "features/cloud_files/queue_player.h"
#include "platform/media_backend.h"
#include "utils/completer.h"

#include <QPointer>

#include <memory>

class RangedMediaDevice;
class VideoSink;

// The queue over one media player: the current item's file, or its server bytes through a
// RangedMediaDevice; at an item's end the next one loads and goes on playing.
class MediaQueuePlayer : public QueuePlayer
{
    Q_OBJECT
public:
    explicit MediaQueuePlayer(QObject *parent = nullptr);
    ~MediaQueuePlayer() override;

    QCoro::Task<> setQueue(QList<MediaItem> items, int startIndex) override;
    QCoro::Task<> setSpeed(double speed) override;
    QCoro::Task<> play() override;
    void pause() override;
    QCoro::Task<> stop() override;
    void seek(qint64 positionMs) override;
    void seekToIndex(int index) override;

    bool playing() const override { return m_playing; }
    Processing processingState() const override { return m_processing; }
    std::optional<int> currentIndex() const override;
    int count() const override { return int(m_items.size()); }

    // Made on first use: bringing up the media backend costs the window its first frame.
    MediaBackend::Player *mediaPlayer() const;
    bool hasMediaPlayer() const { return m_player != nullptr; }
    // Frames of a video go here (the video screen shows them); set before the first use.
    void setVideoSink(VideoSink *sink);

private:
    QCoro::Task<> load(int index);
    void loadLater(int index);
    void onStatus(MediaBackend::Status status);
    void setProcessing(Processing processing);
    bool isFalseEnd() const;
    void releaseDevice();

    // How far short of its length an end may come and still be the file's end.
    static constexpr qint64 kEndMarginMs = 1000;

    mutable MediaBackend::Player *m_player = nullptr;
    QPointer<VideoSink> m_sink;
    QList<MediaItem> m_items;
    int m_index = -1;
    int m_loadToken = 0;
    bool m_playing = false;
    Processing m_processing = Processing::idle;
    std::unique_ptr<RangedMediaDevice> m_device;
    QString m_loadError;
    bool m_falseEndReplayed = false;
    // While a load lets go of the old source: what the player says of it is not the new one's.
    bool m_leavingSource = false;
    // Settles the running load: its media loaded, failed, or was replaced.
    Completer<bool> m_loadSettled;
};

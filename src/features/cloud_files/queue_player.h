#pragma once

#include "features/cloud_files/media_source.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <exception>
#include <optional>

// What the audio state needs of a player: a queue of items over one source at a time, the
// playing flag and the processing state of the last event, and signals for each of them.
class QueuePlayer : public QObject
{
    Q_OBJECT
public:
    enum class Processing { idle, loading, buffering, ready, completed };

    // A load that a newer load or stop replaced.
    class LoadInterrupted : public std::exception
    {
    public:
        const char *what() const noexcept override { return "the load was replaced by another"; }
    };

    using QObject::QObject;

    // Replaces the queue and loads the item at `startIndex`; completes once it can play.
    // Raises LoadInterrupted when replaced meanwhile, anything else when it cannot load.
    virtual QCoro::Task<> setQueue(QList<MediaItem> items, int startIndex) = 0;
    virtual QCoro::Task<> setSpeed(double speed) = 0;
    virtual QCoro::Task<> play() = 0;
    virtual void pause() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual void seek(qint64 positionMs) = 0;
    // The start of another item of the queue.
    virtual void seekToIndex(int index) = 0;

    virtual bool playing() const = 0;
    virtual Processing processingState() const = 0;
    virtual std::optional<int> currentIndex() const = 0;
    virtual int count() const = 0;

    std::optional<int> nextIndex() const;
    std::optional<int> previousIndex() const;

Q_SIGNALS:
    void playerStateChanged(bool playing, QueuePlayer::Processing processing);
    void positionChanged(qint64 positionMs);
    void durationChanged(std::optional<qint64> durationMs);
    void currentIndexChanged(std::optional<int> index);
    // An item after the first could not be played.
    void playbackFailed(const QString &reason);
};

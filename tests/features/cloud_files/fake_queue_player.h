#pragma once

#include "features/cloud_files/queue_player.h"

#include <QCoroTimer>
#include <QList>
#include <QTimer>

#include <chrono>
#include <memory>

// A player without sound for the audio screens and rules: it records what it is told and
// reports events only when the test says so. A speed change can be held until released.
class FakeQueuePlayer : public QueuePlayer
{
public:
    using QueuePlayer::QueuePlayer;

    QCoro::Task<> setQueue(QList<MediaItem> items, int startIndex) override
    {
        m_count = int(items.size());
        m_index = startIndex;
        Q_EMIT currentIndexChanged(m_index);
        co_return;
    }
    QCoro::Task<> setSpeed(double speed) override
    {
        // Held until the test opens the gate (a QTimer's private signal cannot be awaited cleanly).
        const std::shared_ptr<bool> gate = speedGate;
        while (gate && !*gate)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        speeds << speed;
    }
    QCoro::Task<> play() override
    {
        report(true, Processing::ready);
        co_return;
    }
    void pause() override { report(false, Processing::ready); }
    QCoro::Task<> stop() override
    {
        m_count = 0;
        m_index.reset();
        report(false, Processing::idle);
        co_return;
    }
    void seek(qint64 positionMs) override { seeks << positionMs; }
    void seekToIndex(int index) override
    {
        m_index = index;
        Q_EMIT currentIndexChanged(m_index);
    }

    bool playing() const override { return m_playing; }
    Processing processingState() const override { return m_processing; }
    std::optional<int> currentIndex() const override { return m_index; }
    int count() const override { return m_count; }

    // Events as a real player sends them.
    void report(bool playing, Processing processing)
    {
        m_playing = playing;
        m_processing = processing;
        Q_EMIT playerStateChanged(playing, processing);
    }
    void at(qint64 positionMs, qint64 durationMs)
    {
        Q_EMIT durationChanged(durationMs);
        Q_EMIT positionChanged(positionMs);
    }

    // While set, a speed change waits until the gate is started.
    // Closed while false; setSpeed waits until it is true.
    std::shared_ptr<bool> speedGate;
    QList<double> speeds;
    QList<qint64> seeks;

private:
    bool m_playing = false;
    Processing m_processing = Processing::idle;
    std::optional<int> m_index;
    int m_count = 0;
};

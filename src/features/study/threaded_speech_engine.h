#pragma once

#include "features/study/speech_engine.h"

#include <QMutex>
#include <QWaitCondition>

#include <memory>

class QThread;

// The speech thread's side: it makes the engine there and reports each utterance's outcome
// with the number the caller gave it.
class ThreadedSpeechWorker : public QObject
{
    Q_OBJECT
public:
    enum Outcome { finished, cancelled, failed };

    std::unique_ptr<SpeechEngine> engine;
    quint64 current = 0;

Q_SIGNALS:
    void outcome(quint64 utterance, int kind, const QString &message);
};

// A speech engine that runs another one on a thread of its own. The speech service answers
// every call before the call returns, and one that never answers (no sound device, a stuck
// voice module) would freeze the window with it; here only the speech thread waits. Calls
// are handed over in order; the outcome of an utterance comes back on the caller's thread.
class ThreadedSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    // `make` runs on the speech thread, so the engine and what it owns live there.
    explicit ThreadedSpeechEngine(Maker make, QObject *parent = nullptr);
    ~ThreadedSpeechEngine() override;

    // How long the first question about voices waits for the engine to start.
    static constexpr int kStartWaitMs = 2000;
    // How long closing waits for the speech thread before leaving it to end alone.
    static constexpr int kCloseWaitMs = 300;
    // How long the application's end waits for the speech threads still running: one that
    // wakes while the process takes its libraries down crashes it.
    static constexpr int kExitWaitMs = 3000;

    // Closes every engine and waits for every speech thread, those left running too, within
    // kExitWaitMs; runs as the application object goes. One still inside a call by then is
    // stuck for good and never wakes.
    static void endThreads(int waitMs = kExitWaitMs);

    void setVolume(double volume) override;
    void setRate(double rate) override;
    void setPitch(double pitch) override;
    QStringList availableLocales() const override;
    bool setLocale(const QString &tag) override;
    void say(const QString &text) override;
    void stop() override;

private:
    struct Voices {
        QMutex mutex;
        QWaitCondition started;
        bool ready = false;
        bool waited = false;
        QStringList locales;
    };

    template<typename F>
    void post(F &&job);
    // Hands the engine's end to the speech thread and waits up to `waitMs` for the thread.
    void closeThread(int waitMs);
    void onOutcome(quint64 utterance, int kind, const QString &message);

    QThread *m_thread;
    ThreadedSpeechWorker *m_worker;
    std::shared_ptr<Voices> m_voices;
    quint64 m_utterance = 0;
    bool m_running = false;
};

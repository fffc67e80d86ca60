#include "features/study/threaded_speech_engine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QSet>
#include <QThread>

#include <utility>

namespace {

// The engines still open and the speech threads closing left running; the window's thread
// alone touches them.
struct SpeechThreads {
    QSet<ThreadedSpeechEngine *> engines;
    QSet<QThread *> left;
};

SpeechThreads &speechThreads()
{
    static SpeechThreads threads;
    return threads;
}

// A voice of the language, of whichever country, as the engines themselves take.
bool offers(const QStringList &locales, const QString &tag)
{
    const QLocale wanted(tag);
    for (const QString &offered : locales) {
        const QLocale locale(offered);
        if (locale.language() == wanted.language())
            return true;
    }
    return false;
}

} // namespace

template<typename F>
void ThreadedSpeechEngine::post(F &&job)
{
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, std::forward<F>(job), Qt::QueuedConnection);
}

ThreadedSpeechEngine::ThreadedSpeechEngine(Maker make, QObject *parent)
    : SpeechEngine(parent)
    , m_thread(new QThread)
    , m_worker(new ThreadedSpeechWorker)
    , m_voices(std::make_shared<Voices>())
{
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ThreadedSpeechWorker::outcome, this, &ThreadedSpeechEngine::onOutcome, Qt::QueuedConnection);
    m_thread->start();
    [[maybe_unused]] static const bool hooked = (qAddPostRoutine([] { endThreads(); }), true);
    speechThreads().engines.insert(this);
    ThreadedSpeechWorker *w = m_worker;
    std::shared_ptr<Voices> voices = m_voices;
    post([w, voices, make = std::move(make)] {
        w->engine = make ? make() : nullptr;
        if (SpeechEngine *e = w->engine.get()) {
            QObject::connect(e, &SpeechEngine::finished, w, [w] { Q_EMIT w->outcome(w->current, ThreadedSpeechWorker::finished, {}); });
            QObject::connect(e, &SpeechEngine::cancelled, w, [w] { Q_EMIT w->outcome(w->current, ThreadedSpeechWorker::cancelled, {}); });
            QObject::connect(e, &SpeechEngine::failed, w,
                             [w](const QString &message) { Q_EMIT w->outcome(w->current, ThreadedSpeechWorker::failed, message); });
        }
        const QStringList locales = w->engine ? w->engine->availableLocales() : QStringList();
        QMutexLocker lock(&voices->mutex);
        voices->locales = locales;
        voices->ready = true;
        voices->started.wakeAll();
    });
}

ThreadedSpeechEngine::~ThreadedSpeechEngine()
{
    closeThread(kCloseWaitMs);
}

void ThreadedSpeechEngine::closeThread(int waitMs)
{
    if (!m_thread)
        return;
    speechThreads().engines.remove(this);
    ThreadedSpeechWorker *w = m_worker;
    post([w] {
        if (w->engine)
            w->engine->stop();
        w->engine.reset();
    });
    // The worker goes with its thread; nothing is handed to it after this.
    m_worker = nullptr;
    QThread *thread = std::exchange(m_thread, nullptr);
    // Before the wait: a thread that ends just after the wait gave up would miss a later
    // connection and never go. Deleted here, the thread takes its queued deletion with it.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
    if (thread->wait(QDeadlineTimer(waitMs))) {
        delete thread;
        return;
    }
    // The engine is still inside a call that has not come back: the thread ends, and goes,
    // once it does, and the application's end waits for it.
    speechThreads().left.insert(thread);
    connect(thread, &QObject::destroyed, [thread] { speechThreads().left.remove(thread); });
}

void ThreadedSpeechEngine::endThreads(int waitMs)
{
    const QSet<ThreadedSpeechEngine *> open = speechThreads().engines;
    for (ThreadedSpeechEngine *engine : open)
        engine->closeThread(0);
    const QDeadlineTimer deadline(waitMs);
    const QSet<QThread *> left = speechThreads().left;
    for (QThread *thread : left)
        thread->wait(deadline);
}

void ThreadedSpeechEngine::setVolume(double volume)
{
    ThreadedSpeechWorker *w = m_worker;
    post([w, volume] {
        if (w->engine)
            w->engine->setVolume(volume);
    });
}

void ThreadedSpeechEngine::setRate(double rate)
{
    ThreadedSpeechWorker *w = m_worker;
    post([w, rate] {
        if (w->engine)
            w->engine->setRate(rate);
    });
}

void ThreadedSpeechEngine::setPitch(double pitch)
{
    ThreadedSpeechWorker *w = m_worker;
    post([w, pitch] {
        if (w->engine)
            w->engine->setPitch(pitch);
    });
}

QStringList ThreadedSpeechEngine::availableLocales() const
{
    QMutexLocker lock(&m_voices->mutex);
    // An engine that does not start in time offers no voices: the readers then stay silent.
    // It is waited for once; later questions take what is known by then.
    if (!m_voices->ready && !m_voices->waited) {
        m_voices->waited = true;
        m_voices->started.wait(&m_voices->mutex, QDeadlineTimer(kStartWaitMs));
    }
    return m_voices->locales;
}

bool ThreadedSpeechEngine::setLocale(const QString &tag)
{
    if (!offers(availableLocales(), tag))
        return false;
    ThreadedSpeechWorker *w = m_worker;
    post([w, tag] {
        if (w->engine)
            w->engine->setLocale(tag);
    });
    return true;
}

void ThreadedSpeechEngine::say(const QString &text)
{
    const quint64 utterance = ++m_utterance;
    m_running = true;
    ThreadedSpeechWorker *w = m_worker;
    post([w, utterance, text] {
        w->current = utterance;
        if (w->engine)
            w->engine->say(text);
        else
            Q_EMIT w->outcome(utterance, ThreadedSpeechWorker::failed, QStringLiteral("no speech engine"));
    });
}

void ThreadedSpeechEngine::stop()
{
    const bool running = m_running;
    m_running = false;
    // Whatever the stopped utterance still reports comes too late to count.
    ++m_utterance;
    ThreadedSpeechWorker *w = m_worker;
    post([w] {
        if (w->engine)
            w->engine->stop();
    });
    if (running)
        Q_EMIT cancelled();
}

void ThreadedSpeechEngine::onOutcome(quint64 utterance, int kind, const QString &message)
{
    if (!m_running || utterance != m_utterance)
        return;
    m_running = false;
    if (kind == ThreadedSpeechWorker::finished)
        Q_EMIT finished();
    else if (kind == ThreadedSpeechWorker::cancelled)
        Q_EMIT cancelled();
    else
        Q_EMIT failed(message);
}

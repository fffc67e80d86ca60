/*
 * Runs posted jobs in order on one thread. post and stop change the queue and the stop flag under
 * the mutex and wake loop, which leaves only when stopping with an empty queue.
 */
#include "utils/serial_worker.h"

#include <QThread>

SerialWorker::SerialWorker(const QString &name)
    : m_thread(QThread::create([this] { loop(); }))
{
    m_thread->setObjectName(name);
    m_thread->start();
}

SerialWorker::~SerialWorker()
{
    stop();
}

void SerialWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Null after the first stop, so the destructor may call it again.
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::loop()
{
    // Queued work still runs at shutdown, so what a job owns is let go on this thread.
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Outside the lock, so a job may itself post.
        job();
    }
}

#include "services/database/database_worker.h"

DbWorker &DbWorker::instance()
{
    static DbWorker worker;
    return worker;
}

DbWorker::DbWorker()
    : m_thread([this] { loop(); })
{
}

DbWorker::~DbWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DbWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DbWorker::loop()
{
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
        job();
    }
}

DbHandle::DbHandle(std::shared_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

DbHandle::~DbHandle()
{
    // The connection must be closed on the thread that uses it, after its queued work.
    DbWorker::instance().post([connection = std::move(m_connection)] {
        if (connection)
            connection->db.reset();
    });
}

QCoro::Task<> DbHandle::close() const
{
    auto close = [connection = m_connection] {
        try {
            connection->db.reset();
        } catch (...) {
        }
    };
    co_await DbWorker::instance().run(std::move(close));
}

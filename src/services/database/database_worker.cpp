#include "services/database/database_worker.h"

DbWorker &DbWorker::instance()
{
    static DbWorker worker;
    return worker;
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

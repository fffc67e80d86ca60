#pragma once

#include "models/storage_exception.h"
#include "utils/serial_worker.h"

#include <QCoroTask>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <functional>
#include <memory>
#include <type_traits>

// The one thread that touches SQLite. Jobs run one at a time in the order they were posted;
// the UI thread awaits a job's task and its event loop keeps running meanwhile. SQLite's own
// exceptions leave a job as StorageException.
class DbWorker
{
public:
    static DbWorker &instance();

    void post(std::function<void()> job) { m_worker.post(std::move(job)); }

    template<typename F>
    QCoro::Task<std::invoke_result_t<F>> run(F job)
    {
        return m_worker.run([job = std::move(job)]() mutable -> std::invoke_result_t<F> {
            try {
                return job();
            } catch (const SQLite::Exception &e) {
                throw StorageException::fromSqlite(e);
            }
        });
    }

private:
    DbWorker() = default;

    SerialWorker m_worker{QStringLiteral("database")};
};

// One open connection to the store. The connection itself lives on the database thread;
// holders of the handle give it work with run(), which the UI thread awaits.
class DbHandle
{
public:
    struct Connection {
        std::unique_ptr<SQLite::Database> db;
    };

    explicit DbHandle(std::shared_ptr<Connection> connection);
    ~DbHandle();
    DbHandle(const DbHandle &) = delete;
    DbHandle &operator=(const DbHandle &) = delete;

    template<typename F>
    QCoro::Task<std::invoke_result_t<F, SQLite::Database &>> run(F job) const
    {
        return DbWorker::instance().run([connection = m_connection, job = std::move(job)]() mutable {
            if (!connection->db)
                throw StorageException::closedHandle();
            return job(*connection->db);
        });
    }

    // Closes the connection once the work queued before it is done; a failing close is ignored.
    QCoro::Task<> close() const;

private:
    std::shared_ptr<Connection> m_connection;
};

using DbHandlePtr = std::shared_ptr<DbHandle>;

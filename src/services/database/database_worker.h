#pragma once

#include "models/storage_exception.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace DbDetail {

template<typename R>
struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
    QPromise<void> done;
};

template<>
struct Outcome<void> {
    std::exception_ptr error;
    QPromise<void> done;
};

} // namespace DbDetail

// The one thread that touches SQLite. Jobs run one at a time in the order they were posted;
// the UI thread awaits a job's task and its event loop keeps running meanwhile. SQLite's own
// exceptions leave a job as StorageException.
class DbWorker
{
public:
    static DbWorker &instance();
    ~DbWorker();

    void post(std::function<void()> job);

    template<typename F>
    QCoro::Task<std::invoke_result_t<F>> run(F job)
    {
        using R = std::invoke_result_t<F>;
        auto outcome = std::make_shared<DbDetail::Outcome<R>>();
        QFuture<void> done = outcome->done.future();
        outcome->done.start();
        post([outcome, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    job();
                else
                    outcome->value.emplace(job());
            } catch (const SQLite::Exception &e) {
                outcome->error = std::make_exception_ptr(StorageException::fromSqlite(e));
            } catch (...) {
                outcome->error = std::current_exception();
            }
            outcome->done.finish();
        });
        co_await done;
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*outcome->value);
    }

private:
    DbWorker();
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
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

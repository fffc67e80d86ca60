#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class QThread;

namespace SerialWorkerDetail {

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

} // namespace SerialWorkerDetail

// A thread of its own that runs the jobs posted to it one at a time, in the order posted; the
// UI thread awaits a job's task while its event loop keeps running. A QThread, so objects made
// there that start timers find an event dispatcher. Stopping lets the queued jobs finish first.
class SerialWorker
{
public:
    explicit SerialWorker(const QString &name);
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // Dropped once the worker is stopping.
    void post(std::function<void()> job);
    // Finishes the queue and joins the thread; later posts are dropped.
    void stop();

    // Runs job on the worker: the task gives its result, or raises what it threw.
    template<typename F>
    QCoro::Task<std::invoke_result_t<F>> run(F job)
    {
        using R = std::invoke_result_t<F>;
        auto outcome = std::make_shared<SerialWorkerDetail::Outcome<R>>();
        QFuture<void> done = outcome->done.future();
        outcome->done.start();
        post([outcome, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    job();
                else
                    outcome->value.emplace(job());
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
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

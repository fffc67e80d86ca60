#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

// Asks queued renderer work to be skipped. Copies share one flag; a default token is never
// cancelled.
class PdfCancelToken
{
public:
    PdfCancelToken();

    void cancel() const { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

namespace PdfWorkerDetail {

template<typename R>
struct Outcome {
    std::optional<R> value;
    std::exception_ptr error;
    QPromise<void> done;
};

} // namespace PdfWorkerDetail

// The one thread that calls into PDFium. PDFium takes one process-wide lock around every
// call, so a second thread would only wait on it; jobs run one at a time in the order posted.
// A QThread, so that QtPdf objects that start timers find an event dispatcher.
class PdfRenderWorker
{
public:
    static PdfRenderWorker &instance();
    ~PdfRenderWorker();

    void post(std::function<void()> job);

    // Jobs that have started on the worker since the process began; the cancelled ones never do.
    quint64 jobsStarted() const { return m_started.load(); }

    // Runs job on the worker unless token is cancelled before it starts; then it yields nothing.
    template<typename F>
    QCoro::Task<std::optional<std::invoke_result_t<F>>> run(F job, PdfCancelToken token = {})
    {
        using R = std::invoke_result_t<F>;
        auto outcome = std::make_shared<PdfWorkerDetail::Outcome<R>>();
        QFuture<void> done = outcome->done.future();
        outcome->done.start();
        post([this, outcome, token, job = std::move(job)]() mutable {
            if (!token.isCancelled()) {
                m_started.fetch_add(1);
                try {
                    outcome->value.emplace(job());
                } catch (...) {
                    outcome->error = std::current_exception();
                }
            }
            outcome->done.finish();
        });
        co_await done;
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        co_return std::move(outcome->value);
    }

private:
    PdfRenderWorker();
    void loop();
    void stop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::atomic<quint64> m_started{0};
    std::unique_ptr<QThread> m_thread;
};

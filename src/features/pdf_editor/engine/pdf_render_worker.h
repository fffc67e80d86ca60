#pragma once

#include "utils/serial_worker.h"

#include <QCoroTask>

#include <atomic>
#include <functional>
#include <memory>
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

// The one thread that calls into PDFium. PDFium takes one process-wide lock around every
// call, so a second thread would only wait on it; jobs run one at a time in the order posted.
class PdfRenderWorker
{
public:
    static PdfRenderWorker &instance();

    void post(std::function<void()> job) { m_worker.post(std::move(job)); }

    // Jobs that have started on the worker since the process began; the cancelled ones never do.
    quint64 jobsStarted() const { return m_started.load(); }

    // Runs job on the worker unless token is cancelled before it starts; then it yields nothing.
    template<typename F>
    QCoro::Task<std::optional<std::invoke_result_t<F>>> run(F job, PdfCancelToken token = {})
    {
        using R = std::invoke_result_t<F>;
        return m_worker.run([this, token, job = std::move(job)]() mutable -> std::optional<R> {
            if (token.isCancelled())
                return std::nullopt;
            m_started.fetch_add(1);
            return job();
        });
    }

private:
    PdfRenderWorker();

    SerialWorker m_worker{QStringLiteral("pdf-renderer")};
    std::atomic<quint64> m_started{0};
};

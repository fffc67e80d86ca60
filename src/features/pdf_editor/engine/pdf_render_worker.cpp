#include "features/pdf_editor/engine/pdf_render_worker.h"

PdfCancelToken::PdfCancelToken()
    : m_flag(std::make_shared<std::atomic_bool>(false))
{
}

PdfRenderWorker &PdfRenderWorker::instance()
{
    static PdfRenderWorker worker;
    return worker;
}

PdfRenderWorker::PdfRenderWorker()
    : m_thread([this] { loop(); })
{
}

PdfRenderWorker::~PdfRenderWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void PdfRenderWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void PdfRenderWorker::loop()
{
    // Queued work still runs at shutdown, so documents are closed on this thread.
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

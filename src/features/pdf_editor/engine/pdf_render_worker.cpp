#include "features/pdf_editor/engine/pdf_render_worker.h"

#include <QCoreApplication>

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
    : m_thread(QThread::create([this] { loop(); }))
{
    m_thread->setObjectName(QStringLiteral("pdf-renderer"));
    m_thread->start();
    // PDFium's own statics go before this one at exit, so the queue is finished while the
    // application object still stands.
    qAddPostRoutine([] { instance().stop(); });
}

PdfRenderWorker::~PdfRenderWorker()
{
    stop();
}

void PdfRenderWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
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

/*
 * Sends a diagram and its font to a pool of one thread and suspends the calling coroutine until
 * DiagramLayout::place has run there.
 */
#include "features/notebooks/diagram/diagram_worker.h"

#include <QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace DiagramWorker {

namespace {

QThreadPool &lane()
{
    // Made on first use and never deleted, so no pool destructor waits for a running layout at
    // exit.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

} // namespace

QCoro::Task<std::optional<DiagramScene>> place(Diagram diagram, QFont font)
{
    QFuture<std::optional<DiagramScene>> placed =
        QtConcurrent::run(&lane(), [diagram = std::move(diagram), font = std::move(font)] { return DiagramLayout::place(diagram, font); });
    co_return co_await placed;
}

} // namespace DiagramWorker

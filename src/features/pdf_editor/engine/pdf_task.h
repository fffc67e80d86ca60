#pragma once

#include "features/pdf_editor/engine/pdf_errors.h"
#include "utils/detached.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>

#include <functional>
#include <memory>
#include <utility>

// Carries a cancel from a caller down to the engine job that runs: at most one bound callback.
class CancelHook
{
public:
    bool isCancelled() const { return m_state->cancelled; }
    // On a cancelled hook the callback runs at once; otherwise it replaces the bound one.
    void bind(std::function<void()> callback)
    {
        if (m_state->cancelled) {
            if (callback)
                callback();
            return;
        }
        m_state->bound = std::move(callback);
    }
    void unbind() { m_state->bound = nullptr; }
    void cancel()
    {
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        std::function<void()> bound = std::move(m_state->bound);
        m_state->bound = nullptr;
        if (bound)
            bound();
    }

private:
    struct State {
        bool cancelled = false;
        std::function<void()> bound;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

namespace PdfTaskDetail {

// Waits one turn of the event loop, so a failure is reported after the work that dropped it.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

template<typename T>
QCoro::Task<> reportUnawaited(QCoro::Task<T> task)
{
    co_await NextTurn{};
    try {
        co_await task;
    } catch (const PdfCancelled &) {
        // a cancel is what the caller asked for
    }
}

} // namespace PdfTaskDetail

// A cancellable engine call. Awaiting it (or `take`) marks it handled; one dropped unawaited
// reports its failure through the detached-task log on the next loop turn, a cancel never.
template<typename T>
class PdfTask
{
public:
    PdfTask(QCoro::Task<T> task, CancelHook hook) : m_task(std::move(task)), m_hook(std::move(hook)), m_live(true) {}
    PdfTask(PdfTask &&other) noexcept
        : m_task(std::move(other.m_task)), m_hook(other.m_hook), m_live(std::exchange(other.m_live, false))
    {
    }
    PdfTask &operator=(PdfTask &&other) = delete;
    PdfTask(const PdfTask &) = delete;
    ~PdfTask()
    {
        if (m_live)
            Detached::start(PdfTaskDetail::reportUnawaited(std::move(m_task)), QStringLiteral("[PdfTask] "));
    }

    // A fresh hook for `body`, which runs its steps under it.
    template<typename Body>
    static PdfTask group(Body body)
    {
        CancelHook hook;
        QCoro::Task<T> task = body(hook);
        return PdfTask(std::move(task), hook);
    }

    void cancel() { m_hook.cancel(); }
    const CancelHook &hook() const { return m_hook; }

    // The underlying task; the caller now owns its outcome.
    QCoro::Task<T> take() &&
    {
        m_live = false;
        return std::move(m_task);
    }

    auto operator co_await()
    {
        m_live = false;
        return m_task.operator co_await();
    }

private:
    QCoro::Task<T> m_task;
    CancelHook m_hook;
    bool m_live = false;
};

// Binds a group's hook to a step, so cancelling the group cancels whichever step runs.
namespace CancelHookGuard {

template<typename T>
PdfTask<T> guard(CancelHook &hook, PdfTask<T> task)
{
    CancelHook step = task.hook();
    hook.bind([step]() mutable { step.cancel(); });
    return task;
}

} // namespace CancelHookGuard

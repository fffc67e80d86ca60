#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A value that arrives once and that any number of callers await. Awaiters resume on a later
// turn of the event loop, never inside complete().
template<typename T>
class Completer
{
public:
    bool isCompleted() const { return m_state->value.has_value(); }
    // Whether both stand for the same awaited value.
    bool sameAs(const Completer &other) const { return m_state == other.m_state; }

    // Only the first call counts.
    void complete(T value)
    {
        if (m_state->value)
            return;
        m_state->value.emplace(std::move(value));
        std::vector<std::coroutine_handle<>> waiters = std::move(m_state->waiters);
        for (std::coroutine_handle<> h : waiters)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    QCoro::Task<T> wait() const
    {
        std::shared_ptr<State> state = m_state;
        // The awaiter holds a plain pointer: GCC 12 destroys a temporary inside a co_await
        // expression twice, which would release a shared pointer once too often.
        co_await Awaiter{state.get()};
        // A copy: QCoro moves from an lvalue given to co_return, and the value is shared.
        co_return T(*state->value);
    }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Awaiter {
        State *state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

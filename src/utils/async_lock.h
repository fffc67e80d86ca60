#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <type_traits>
#include <utility>

// Lets asynchronous steps run one at a time, in the order they asked. A step's failure goes
// to its own caller and does not break the order.
class AsyncLock
{
public:
    bool isHeld() const { return m_held; }

    // Runs `action` (a callable giving a QCoro::Task) once every earlier step has ended.
    template<typename F>
    auto run(F action) -> std::invoke_result_t<F>
    {
        co_await acquire();
        try {
            if constexpr (std::is_void_v<typename std::invoke_result_t<F>::value_type>) {
                co_await action();
                release();
            } else {
                auto result = co_await action();
                release();
                co_return result;
            }
        } catch (...) {
            release();
            throw;
        }
    }

    QCoro::Task<> acquire();
    void release();

private:
    struct Awaiter {
        AsyncLock *lock;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { lock->m_waiters.push_back(h); }
        void await_resume() const noexcept {}
    };

    bool m_held = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

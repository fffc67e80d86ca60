#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// Runs a task to completion on the test's event loop and answers its value (or rethrows its
// failure). A task that does not end within `timeoutMs` of real time fails the test.
namespace RunTask {

// Shared with the driving coroutine: a task that times out still runs on, and may end during
// a later test, after runTask has returned.
template<typename T>
struct State {
    bool done = false;
    std::exception_ptr error;
    std::optional<T> value;
};

template<>
struct State<void> {
    bool done = false;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

// Starts a task without waiting for it: its outcome fills in when it ends, while the test
// moves a fake clock or completes what the task waits for.
template<typename T>
std::shared_ptr<State<T>> startTask(QCoro::Task<T> task)
{
    auto state = std::make_shared<State<T>>();
    [[maybe_unused]] auto driver = drive(std::move(task), state);
    return state;
}

template<typename T>
std::shared_ptr<State<T>> spin(QCoro::Task<T> task, int timeoutMs)
{
    std::shared_ptr<State<T>> state = startTask(std::move(task));
    QDeadlineTimer deadline(timeoutMs);
    while (!state->done) {
        if (deadline.hasExpired())
            throw std::runtime_error("task did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    if (state->error)
        std::rethrow_exception(state->error);
    return state;
}

} // namespace RunTask

template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    return std::move(*RunTask::spin(std::move(task), timeoutMs)->value);
}

inline void runTask(QCoro::Task<> task, int timeoutMs = 15000)
{
    RunTask::spin(std::move(task), timeoutMs);
}

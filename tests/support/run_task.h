#pragma once

#include "utils/event_wait.h"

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

// Processes events until a started task ends or `timeoutMs` of real time pass; answers whether
// it ended. A route's push ends when the route closes, with its result.
template<typename T>
bool waitFor(const std::shared_ptr<State<T>> &state, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!state->done) {
        if (deadline.hasExpired())
            return false;
        EventWait::once(10);
    }
    return true;
}

// The failure a started task ended with, when it is an E.
template<typename E, typename T>
std::optional<E> failureOf(const std::shared_ptr<State<T>> &state)
{
    if (!state->error)
        return std::nullopt;
    try {
        std::rethrow_exception(state->error);
    } catch (const E &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

template<typename T>
std::shared_ptr<State<T>> spin(QCoro::Task<T> task, int timeoutMs)
{
    std::shared_ptr<State<T>> state = startTask(std::move(task));
    if (!waitFor(state, timeoutMs))
        throw std::runtime_error("task did not finish in time");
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

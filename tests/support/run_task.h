#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>

#include <exception>
#include <optional>
#include <stdexcept>

// Runs a task to completion on the test's event loop and answers its value (or rethrows its
// failure). A task that does not end within `timeoutMs` of real time fails the test.
namespace RunTask {

struct State {
    bool done = false;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<> drive(QCoro::Task<T> task, State *state, std::optional<T> *out)
{
    try {
        *out = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

inline QCoro::Task<> driveVoid(QCoro::Task<> task, State *state)
{
    try {
        co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
}

inline void spin(State &state, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!state.done) {
        if (deadline.hasExpired())
            throw std::runtime_error("task did not finish in time");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
}

} // namespace RunTask

template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    RunTask::State state;
    std::optional<T> out;
    [[maybe_unused]] auto driver = RunTask::drive(std::move(task), &state, &out);
    RunTask::spin(state, timeoutMs);
    if (state.error)
        std::rethrow_exception(state.error);
    return std::move(*out);
}

inline void runTask(QCoro::Task<> task, int timeoutMs = 15000)
{
    RunTask::State state;
    [[maybe_unused]] auto driver = RunTask::driveVoid(std::move(task), &state);
    RunTask::spin(state, timeoutMs);
    if (state.error)
        std::rethrow_exception(state.error);
}

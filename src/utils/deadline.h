#pragma once

#include "utils/clock.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <optional>

// Waits for a task at most `ms` on the process clock. The task keeps running after the deadline;
// its late result or failure is dropped. For steps that must never hang a screen (a keychain that
// does not answer, a store that stays locked).
class DeadlineSignal : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void settle() { Q_EMIT settled(); }

Q_SIGNALS:
    void settled();
};

namespace Deadline {

namespace detail {

template<typename T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome, QPointer<DeadlineSignal> signal)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (signal)
        signal->settle();
}

QCoro::Task<bool> asFlag(QCoro::Task<> task);

} // namespace detail

// The task's value, or nothing when `ms` passed first. Its failure is raised.
template<typename T>
QCoro::Task<std::optional<T>> within(qint64 ms, QCoro::Task<T> task)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto signal = std::make_unique<DeadlineSignal>();
    [[maybe_unused]] auto running = detail::watch(std::move(task), outcome, QPointer<DeadlineSignal>(signal.get()));
    if (!outcome->done) {
        ClockTimer *timer = Clock::instance().createTimer(signal.get());
        timer->setSingleShot(true);
        QObject::connect(timer, &ClockTimer::timeout, signal.get(), &DeadlineSignal::settle);
        timer->start(ms);
        co_await qCoro(signal.get(), &DeadlineSignal::settled);
    }
    if (!outcome->done)
        co_return std::nullopt;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(outcome->value);
}

// Whether the task ended within `ms`. Its failure is raised.
inline QCoro::Task<bool> within(qint64 ms, QCoro::Task<> task)
{
    const std::optional<bool> ended = co_await within(ms, detail::asFlag(std::move(task)));
    co_return ended.has_value();
}

} // namespace Deadline

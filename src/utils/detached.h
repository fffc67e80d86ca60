#pragma once

#include "utils/diag.h"

#include <QCoroTask>
#include <QString>

#include <exception>

// Starts a task that nobody awaits. Whatever it throws is logged with the caller's tag and
// never reaches the event loop.
namespace Detached {

QCoro::Task<> guard(QCoro::Task<> task, QString tag);

inline void start(QCoro::Task<> task, const QString &tag)
{
    // The wrapper runs eagerly and frees itself when it ends.
    [[maybe_unused]] auto running = guard(std::move(task), tag);
}

template<typename T>
void start(QCoro::Task<T> task, const QString &tag)
{
    start([](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); }(std::move(task)), tag);
}

// The text of an exception for a log line.
QString describe(std::exception_ptr error);

// How many detached tasks have started and not ended yet.
int running();

} // namespace Detached

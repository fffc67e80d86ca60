/*
 * Runs a task to its end and logs what it throws instead of passing it on, while an atomic count
 * tracks the tasks still running.
 */
#include "utils/detached.h"

#include <atomic>
#include <stdexcept>

namespace Detached {

namespace {

std::atomic<int> g_running{0};

} // namespace

QCoro::Task<> guard(QCoro::Task<> task, QString tag)
{
    ++g_running;
    try {
        co_await std::move(task);
    } catch (...) {
        Diag::line(tag + QStringLiteral("unhandled failure: ") + describe(std::current_exception()));
    }
    --g_running;
}

int running()
{
    return g_running;
}

QString describe(std::exception_ptr error)
{
    // std::rethrow_exception must not be given a null pointer.
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace Detached

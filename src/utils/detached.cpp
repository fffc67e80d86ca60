#include "utils/detached.h"

#include <stdexcept>

namespace Detached {

QCoro::Task<> guard(QCoro::Task<> task, QString tag)
{
    try {
        co_await std::move(task);
    } catch (...) {
        Diag::line(tag + QStringLiteral("unhandled failure: ") + describe(std::current_exception()));
    }
}

QString describe(std::exception_ptr error)
{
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

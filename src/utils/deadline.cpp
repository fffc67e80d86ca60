/*
 * Gives a task without a value a `true` result for `within`.
 */
#include "utils/deadline.h"

namespace Deadline::detail {

QCoro::Task<bool> asFlag(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

} // namespace Deadline::detail

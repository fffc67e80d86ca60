/*
 * Sorts a failed request for the replaying queues: whether the session was turned down, and how
 * long the server asked them to wait.
 */
#include "services/outbox/replay_rules.h"

#include "services/api.h"

#include <algorithm>

namespace ReplayRules {

bool isSessionRefused(const ApiException &e)
{
    if (e.statusCode == 401)
        return true;
    return e.statusCode == 400
        && (e.message == QLatin1String("No token provided!") || e.message == QLatin1String("Provided token is not correct!")
            || e.message == QLatin1String("Device is not active!"));
}

std::optional<qint64> serverWaitMs(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        if (!e.retryAfterMs)
            return std::nullopt;
        // Only the upper end is bounded: 900,000 ms becomes 600,000, while 30,000 passes
        // unchanged.
        return std::min(*e.retryAfterMs, kLongestServerWaitMs);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace ReplayRules

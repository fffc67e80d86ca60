#pragma once

#include <QString>

#include <exception>
#include <optional>

class ApiException;

// How the queues that replay the learner's work to the server read its failures.
namespace ReplayRules {

// The longest wait a server's Retry-After may impose on a queue.
constexpr qint64 kLongestServerWaitMs = 600'000;

// The server does not take the session now (401, or 400 with one of its token messages): the
// work waits for a valid session instead of counting as refused.
bool isSessionRefused(const ApiException &e);

// The wait the server asked for with Retry-After, held to the longest wait; none when the
// failure is no server reply or gave no wait.
std::optional<qint64> serverWaitMs(std::exception_ptr error);

} // namespace ReplayRules

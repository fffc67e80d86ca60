#pragma once

#include <QCoroTask>

namespace ConnectionService {

constexpr qint64 kProbeTimeoutMs = 5000;

// Whether the server answers: a GET of the base URL itself, without our headers, that must
// come back with exactly 200 within 5 seconds. Never fails.
QCoro::Task<bool> isOnline();

} // namespace ConnectionService

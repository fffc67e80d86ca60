#pragma once

#include <QCoroTask>

// The app's gate before it records or films: true when it may go on. The Linux desktop has no
// per-app gate to pass, so it answers true without asking.
QCoro::Task<bool> ensureMediaPermission();

#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace ChildProcess {

// What a test's child program runs with: the test's own environment, with a home of its own
// (its settings, data and cache under it) and no session bus, so it shares nothing with the test.
QProcessEnvironment environmentFor(const QString &home);

} // namespace ChildProcess

#pragma once

#include <QProcessEnvironment>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ChildProcess {

// What a test's child program runs with: the test's own environment, with a home of its own
// (its settings, data and cache under it) and no session bus, so it shares nothing with the test.
QProcessEnvironment environmentFor(const QString &home);

// Runs the child program `name` (built next to the test) with `arguments` under `home`'s
// environment and returns what it printed. With `killAfterMs` below zero it runs to its end;
// else it is killed that many milliseconds after it prints "started". Nothing when it does not
// start.
QByteArray runWriter(const QString &name, const QString &home, const QStringList &arguments, int killAfterMs);

} // namespace ChildProcess

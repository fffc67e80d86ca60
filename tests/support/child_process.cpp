/*
 * Starts a helper program in a separate home and collects its output, either to its normal end or
 * up to a forced kill. The markers "started" and "done", which the child prints on lines of their
 * own, steer the waiting.
 */
#include "support/child_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace ChildProcess {

QProcessEnvironment environmentFor(const QString &home)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral(".cache")));
    // The address names a socket path inside the new home that nothing here creates, so the child
    // does not reach the real session bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    return env;
}

QByteArray runWriter(const QString &name, const QString &home, const QStringList &arguments, int killAfterMs)
{
    QProcess child;
    child.setProcessEnvironment(environmentFor(home));
    child.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name, arguments);
    if (!child.waitForStarted(10000))
        return {};
    if (killAfterMs < 0) {
        // Starting and loading may take long on a loaded machine (the sanitizer builds run many
        // at once): the answer is awaited generously, the exit after it as before.
        QByteArray out;
        // One deadline covers all the reads together, so a child that keeps printing other text
        // cannot extend it.
        const QDeadlineTimer answered(120000);
        while (!out.contains("done\n") && !answered.hasExpired()) {
            if (!child.waitForReadyRead(int(qMax<qint64>(1, answered.remainingTime()))))
                break;
            out += child.readAllStandardOutput();
        }
        child.waitForFinished(30000);
        return out + child.readAllStandardOutput();
    }
    QByteArray out;
    // The marker is looked for in all the output so far, so it is found even when split between
    // two reads.
    while (!out.contains("started\n")) {
        if (!child.waitForReadyRead(20000))
            break;
        out += child.readAllStandardOutput();
    }
    QThread::msleep(killAfterMs);
    // On Unix this is SIGKILL: the child cannot catch it, flush its buffers or tidy up.
    child.kill();
    child.waitForFinished(10000);
    return out + child.readAllStandardOutput();
}

} // namespace ChildProcess

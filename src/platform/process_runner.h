#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

// Runs a program with an argument list (never a shell line) and answers how it ended. Tests
// install their own runner to see the calls.
class ProcessRunner
{
public:
    struct Result {
        bool started = false;
        int exitCode = -1;
        QByteArray output;
    };

    virtual ~ProcessRunner() = default;
    virtual QCoro::Task<Result> run(QString program, QStringList arguments) = 0;
    // As run, but killed after `timeoutMs` (not started: ended with exit code -1) or once its
    // output passes `maxOutput` bytes, of which only that many are kept. Stderr is not output.
    virtual QCoro::Task<Result> runBounded(QString program, QStringList arguments, int timeoutMs, qint64 maxOutput);

    // The process-wide runner; tests install their own and restore it with nullptr.
    static ProcessRunner &instance();
    static void setInstance(ProcessRunner *runner);
};

/*
 * Runs child processes from coroutines: starting one blocks the thread, while its end is awaited
 * through the event loop. ProcessRunner::instance answers the installed runner, or the real one
 * when none is set. The real runner passes bounded runs to BoundedProcess, which watches the
 * output as it arrives; a runner that does not override runBounded has the output of its own run
 * cut afterwards.
 */
#include "platform/process_runner.h"

#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QProcess>

namespace {

// Counted separately for the start and for the run, so a program may take nearly twenty seconds
// before it is killed.
constexpr int kWaitMs = 10'000;

class BoundedProcess
{
public:
    // Program and arguments are taken by value, since the coroutine can outlive the caller's own
    // copies.
    static QCoro::Task<ProcessRunner::Result> run(QString program, QStringList arguments, int timeoutMs, qint64 maxOutput)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // A program that reads its input meets the end of file at once instead of waiting for it.
        process.setStandardInputFile(QProcess::nullDevice());
        ProcessRunner::Result result;
        QByteArray output;
        bool over = false;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
            output += process.readAllStandardOutput();
            // Exactly maxOutput bytes are still allowed: with a limit of 10, the eleventh byte
            // kills the process. The flag keeps later chunks from killing it again.
            if (output.size() > maxOutput && !over) {
                over = true;
                process.kill();
            }
        });
        process.start(program, arguments, QIODevice::ReadOnly);
        if (!process.waitForStarted(timeoutMs))
            co_return result;
        result.started = true;
        // A process that has already ended will not emit finished again, and awaiting it would use
        // up the whole timeout.
        if (process.state() != QProcess::NotRunning) {
            const auto finished = co_await qCoro(&process, &QProcess::finished, std::chrono::milliseconds(timeoutMs));
            if (!finished) {
                process.kill();
                // Blocks for up to a second so that the killed child is gone before its QProcess
                // is destroyed. The result keeps exit code -1 and no output.
                process.waitForFinished(1000);
                co_return result;
            }
        }
        output += process.readAllStandardOutput();
        result.exitCode = !over && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = output.left(maxOutput);
        co_return result;
    }
};

class QProcessRunner : public ProcessRunner
{
public:
    QCoro::Task<Result> run(QString program, QStringList arguments) override
    {
        QProcess process;
        // Stderr is mixed into the output here, unlike in a bounded run.
        process.setProcessChannelMode(QProcess::MergedChannels);
        Result result;
        process.start(program, arguments, QIODevice::ReadOnly);
        // Starting is a fork and an exec; only the run itself is waited for without blocking.
        if (!process.waitForStarted(kWaitMs))
            co_return result;
        result.started = true;
        if (process.state() != QProcess::NotRunning) {
            const auto finished = co_await qCoro(&process, &QProcess::finished, std::chrono::milliseconds(kWaitMs));
            if (!finished) {
                process.kill();
                process.waitForFinished(1000);
                co_return result;
            }
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = process.readAll();
        co_return result;
    }

    QCoro::Task<Result> runBounded(QString program, QStringList arguments, int timeoutMs, qint64 maxOutput) override
    {
        co_return co_await BoundedProcess::run(std::move(program), std::move(arguments), timeoutMs, maxOutput);
    }
};

// Returns a reference to the pointer so that setInstance can assign through it. The runner is
// borrowed, never deleted here, and must outlive its use.
ProcessRunner *&installed()
{
    static ProcessRunner *runner = nullptr;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("ProcessRunner"), [] { runner = nullptr; });
    return runner;
}

} // namespace

QCoro::Task<ProcessRunner::Result> ProcessRunner::runBounded(QString program, QStringList arguments, int timeoutMs,
                                                            qint64 maxOutput)
{
    // A runner that answers at once is bounded by its output alone; the real one overrides this.
    Q_UNUSED(timeoutMs);
    Result result = co_await run(std::move(program), std::move(arguments));
    if (result.output.size() > maxOutput) {
        result.output.truncate(maxOutput);
        // Reports the cut in the same way as a process killed for too much output.
        result.exitCode = -1;
    }
    co_return result;
}

ProcessRunner &ProcessRunner::instance()
{
    static QProcessRunner real;
    ProcessRunner *runner = installed();
    return runner ? *runner : real;
}

void ProcessRunner::setInstance(ProcessRunner *runner)
{
    installed() = runner;
}

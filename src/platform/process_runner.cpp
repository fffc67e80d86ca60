#include "platform/process_runner.h"

#include "utils/reset_registry.h"

#include <QCoroSignal>
#include <QProcess>

namespace {

constexpr int kWaitMs = 10'000;

class QProcessRunner : public ProcessRunner
{
public:
    QCoro::Task<Result> run(QString program, QStringList arguments) override
    {
        QProcess process;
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
};

ProcessRunner *&installed()
{
    static ProcessRunner *runner = nullptr;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("ProcessRunner"), [] { runner = nullptr; });
    return runner;
}

} // namespace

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

#pragma once

#include "platform/process_runner.h"

#include <QList>

#include <functional>

// Records every program the code runs, with its arguments, and answers by `answer` (exit 0
// when unset). Installed while alive.
class FakeProcessRunner : public ProcessRunner
{
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    FakeProcessRunner() { ProcessRunner::setInstance(this); }
    ~FakeProcessRunner() override { ProcessRunner::setInstance(nullptr); }

    QCoro::Task<Result> run(QString program, QStringList arguments) override
    {
        calls.append(Call{program, arguments});
        Result result{true, 0, {}};
        if (answer)
            result = answer(program, arguments);
        co_return result;
    }

    // Each call as "program arg arg ...".
    QStringList lines() const
    {
        QStringList out;
        for (const Call &c : calls)
            out << (QStringList{c.program} + c.arguments).join(QLatin1Char(' '));
        return out;
    }

    std::function<Result(const QString &program, const QStringList &arguments)> answer;
    QList<Call> calls;
};

#pragma once

// What the learner programs share: the scenario's clock, server and signed-in account.

#include "services/api.h"
#include "services/test_sync.h"
#include "support/scaled_clock.h"
#include "support/test_session.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace ChildKit {

// Every second of the scenario passes in 1/50 of a second.
constexpr int kSpeed = 50;
// The drive's learner runs slower: a creation nothing answered waits twice its request's
// deadline before it looks again, and at 50 times that is less than a loaded machine's server
// may take to apply the request still on its way.
constexpr int kDriveSpeed = 10;

inline void signIn(const QString &baseUrl)
{
    if (qEnvironmentVariableIsEmpty("TAVORA_CHILD_LOG"))
        Diag::setSink([](const QString &) {});
    else
        Diag::setSink([](const QString &line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); });
    TestSession::signInAt(baseUrl);
}

inline QDateTime scenarioStart()
{
    return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
}

// Lets work still in flight (a send the queue started on its own) end before the process does,
// instead of being cut off at exit. `own` counts the caller's own detached tasks.
inline QCoro::Task<> settleBeforeExit(int own = 1)
{
    const QDeadlineTimer deadline(10000);
    while (Detached::running() > own && !deadline.hasExpired())
        co_await ClockUtil::sleep(100);
    // Replies already done go now, and the network thread ends while the application stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ApiService::network().clearConnectionCache();
}

inline void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The answer learners' seed: the run's number in argv[3] and the learner's own in argv[4].
inline quint32 seedOf(char **argv)
{
    return QByteArray(argv[3]).toUInt() * 7919u + QByteArray(argv[4]).toUInt();
}

// The answer learners' end: sends what the answer queue holds until nothing is left, then
// says "done".
inline QCoro::Task<int> emptyAnswerQueue()
{
    TestSyncService &queue = TestSyncService::instance();
    for (;;) {
        co_await queue.drain();
        if (queue.snapshot().isEmpty())
            break;
        co_await ClockUtil::sleep(1000);
    }
    co_await queue.whenWritten();
    say(QStringLiteral("done"));
    co_return 0;
}

// A learner program's main: signs in against the server at argv[1], runs the scenario's clock
// from the real start time in argv[2], and exits with what `scenario` answers once the work
// it left in flight has ended. Both learners take four arguments.
inline int runLearner(int argc, char **argv, std::function<QCoro::Task<int>()> scenario, int speed = kSpeed)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    if (argc < 5)
        return 2;
    signIn(QString::fromUtf8(argv[1]));
    ScaledClock clock(scenarioStart(), QByteArray(argv[2]).toLongLong(), speed);
    QTimer::singleShot(0, [&scenario] {
        Detached::start([](std::function<QCoro::Task<int>()> run) -> QCoro::Task<> {
            const int code = co_await run();
            co_await settleBeforeExit();
            QCoreApplication::exit(code);
        }(scenario), QStringLiteral("[Learner] "));
    });
    return app.exec();
}

} // namespace ChildKit

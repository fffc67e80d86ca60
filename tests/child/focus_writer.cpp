// A learner who, with no server to reach, keeps running labelled stopwatch timers and stopping
// them, and now and then making a timer, so the caller can kill it between any two writes of
// the focus store. "write" prints "started", then "kept <session id>" and "timer <id>" once each
// is on disk; "check" prints what the store holds: "session <id>" and "timer <id>", then "done".
//   focus_writer <base url> <real start ms> <run> <write|check>
#include "child_kit.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_repository.h"

#include <QSet>

namespace {

QCoro::Task<int> run(QString mode)
{
    FocusProvider focus;
    focus.setOnlineTest([] { return false; });
    co_await focus.initialize();
    if (!focus.loaded())
        co_return 3;
    if (mode == QLatin1String("check")) {
        for (const FocusSession &s : focus.pendingSessions())
            ChildKit::say(QStringLiteral("session ") + s.sessionUgid);
        for (const FocusTimer &t : focus.timers())
            ChildKit::say(QStringLiteral("timer ") + t.timerUgid);
        ChildKit::say(QStringLiteral("done"));
        focus.dispose();
        co_return 0;
    }
    std::optional<FocusLabel> label;
    if (!focus.labels().isEmpty())
        label = focus.labels().first();
    else
        label = co_await focus.createLabel(QStringLiteral("Work"));
    if (!label)
        co_return 4;
    ChildKit::say(QStringLiteral("started"));
    for (int i = 0;; ++i) {
        if (i % 5 == 0 || focus.timers().isEmpty()) {
            FocusTimerOptions options;
            options.kind = FocusKind::stopwatch;
            const std::optional<FocusTimer> made = co_await focus.createTimer(QString(), QStringLiteral("W%1").arg(i), options);
            if (!made)
                co_return 5;
            co_await focus.setTimerLabel(made->timerUgid, label->labelUgid);
            co_await focus.persisted();
            ChildKit::say(QStringLiteral("timer ") + made->timerUgid);
        }
        const QString id = focus.timers().last().timerUgid;
        QSet<QString> before;
        for (const FocusSession &s : focus.pendingSessions())
            before.insert(s.sessionUgid);
        co_await focus.start(id);
        co_await ClockUtil::sleep(20 * 1000); // scenario time: 0.4 s here
        co_await focus.stopAndAsk(id);
        co_await focus.setTimerLabel(id, label->labelUgid);
        co_await focus.persisted();
        for (const FocusSession &s : focus.pendingSessions())
            if (!before.contains(s.sessionUgid))
                ChildKit::say(QStringLiteral("kept ") + s.sessionUgid);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return run(QString::fromUtf8(argv[4])); });
}

// A learner who, with no server answering, keeps adding tasks, ticking and editing them, so
// the caller can kill it between any two writes of the todo store. "write" prints "started",
// then "kept <task id>" once the task is on disk; "check" prints "task <id>" for each task the
// store holds, then "done".
//   todo_writer <base url> <real start ms> <run> <write|check>
#include "child_kit.h"

#include "features/productivity/todo/todo_provider.h"

namespace {

// The server never answers: the sync waits while the store keeps being written.
QCoro::Task<QJsonObject> silent(QString, QString, std::optional<QJsonObject>)
{
    co_await ClockUtil::sleep(24 * 3600 * 1000);
    co_return QJsonObject();
}

QCoro::Task<int> run(QString mode, int runNumber)
{
    TodoProvider todo(silent);
    co_await todo.ensureLoaded();
    if (!todo.loaded())
        co_return 3;
    if (mode == QLatin1String("check")) {
        for (const TodoItem &t : todo.items())
            ChildKit::say(QStringLiteral("task ") + t.todoUgid);
        ChildKit::say(QStringLiteral("done"));
        todo.dispose();
        co_return 0;
    }
    ChildKit::say(QStringLiteral("started"));
    for (int i = 0;; ++i) {
        const std::optional<TodoItem> made = todo.add(QStringLiteral("Run %1 task %2").arg(runNumber).arg(i));
        if (!made)
            co_return 4;
        // A burst of changes around it, so kills land inside writes of every kind.
        const QList<TodoItem> active = todo.active();
        if (active.size() > 3) {
            todo.setCompleted(active.first().todoUgid, true);
            todo.updateItem(active.last().todoUgid, std::nullopt, QStringLiteral("note %1").arg(i), i % 4,
                            active.last().title);
        }
        todo.flushWrites();
        ChildKit::say(QStringLiteral("kept ") + made->todoUgid);
        co_await ClockUtil::sleep(200); // scenario time: 4 ms here
    }
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return run(QString::fromUtf8(argv[4]), QByteArray(argv[3]).toInt()); });
}

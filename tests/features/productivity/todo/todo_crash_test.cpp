// A learner killed at random moments while the todo state writes its store: every start after
// a kill loads the store, with each task it had on disk, none twice.
#include "support/child_process.h"
#include "support/fake_server.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What one child process printed: ids it reported as kept, ids it found in the store, and whether
// it got to its end.
struct Said {
    QStringList kept;
    QStringList tasks;
    bool done = false;
};

// Both prefixes are five characters long, which mid(5) drops. Lines of any other form are passed
// over.
Said parse(const QByteArray &out)
{
    Said said;
    for (const QByteArray &line : out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("kept ")))
            said.kept << text.mid(5);
        else if (text.startsWith(QLatin1String("task ")))
            said.tasks << text.mid(5);
        else if (text == QLatin1String("done"))
            said.done = true;
    }
    return said;
}

// A check run gets -1 in place of a kill time, so killAfterMs counts for write runs only.
Said runWriter(const QTemporaryDir &home, const QString &baseUrl, qint64 startMs, int run, const QString &mode, int killAfterMs)
{
    const bool check = mode == QLatin1String("check");
    return parse(ChildProcess::runWriter(QStringLiteral("tavora_child_todo_writer"), home.path(),
                                         {baseUrl, QString::number(startMs), QString::number(run), mode},
                                         check ? -1 : killAfterMs));
}

} // namespace

TEST(TodoCrashTest, AKillAtAnyMomentLeavesEveryWrittenTaskOnDiskOnceAndTheStoreLoadable)
{
    FakeServer server;
    // All runs share this folder, so each starts from what the last kill left.
    QTemporaryDir home;
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    // Grows over the runs: the sixth check must still find the tasks of the first.
    QSet<QString> kept;
    for (int run = 0; run < 6; ++run) {
        // The kill comes after 100 to 999 ms.
        const Said wrote = runWriter(home, server.baseUrl(), startMs, run, QStringLiteral("write"),
                                     100 + int(QRandomGenerator::global()->bounded(900)));
        for (const QString &id : wrote.kept)
            kept.insert(id);

        const Said held = runWriter(home, server.baseUrl(), startMs, run, QStringLiteral("check"), 0);
        ASSERT_TRUE(held.done) << "run " << run << ": the store loads after the kill";
        // A set drops repeats: ids a, b, b give 2 against 3 and fail the comparison.
        const QSet<QString> tasks(held.tasks.begin(), held.tasks.end());
        EXPECT_EQ(tasks.size(), held.tasks.size()) << "run " << run << ": no task twice";
        for (const QString &id : std::as_const(kept))
            EXPECT_TRUE(tasks.contains(id)) << "run " << run << ": lost " << id.toStdString();
    }
    // Without this the test would pass even if every child died before keeping a task.
    EXPECT_GT(kept.size(), 3) << "the learner got some work done between kills";
}

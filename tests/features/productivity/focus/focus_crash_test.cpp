// A learner killed at random moments while the focus state writes its store: every start after
// a kill loads a state that existed, with each session it had on disk, none twice.
#include "support/child_process.h"
#include "support/fake_server.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What a run of the learner said, line by line after its first word.
struct Said {
    QStringList kept;
    QStringList sessions;
    QStringList timers;
    bool done = false;
};

Said parse(const QByteArray &out)
{
    Said said;
    for (const QByteArray &line : out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("kept ")))
            said.kept << text.mid(5);
        else if (text.startsWith(QLatin1String("session ")))
            said.sessions << text.mid(8);
        else if (text.startsWith(QLatin1String("timer ")))
            said.timers << text.mid(6);
        else if (text == QLatin1String("done"))
            said.done = true;
    }
    return said;
}

Said runWriter(const QTemporaryDir &home, const QString &baseUrl, qint64 startMs, int run, const QString &mode, int killAfterMs)
{
    const bool check = mode == QLatin1String("check");
    return parse(ChildProcess::runWriter(QStringLiteral("tavora_child_focus_writer"), home.path(),
                                         {baseUrl, QString::number(startMs), QString::number(run), mode},
                                         check ? -1 : killAfterMs));
}

} // namespace

TEST(FocusCrashTest, AKillAtAnyMomentLeavesEverySessionOnDiskOnceAndTheStoreLoadable)
{
    FakeServer server; // never answers what the learner does not send: it stays offline
    QTemporaryDir home;
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    QSet<QString> kept;
    QSet<QString> timers;
    for (int run = 0; run < 6; ++run) {
        const Said wrote = runWriter(home, server.baseUrl(), startMs, run, QStringLiteral("write"),
                                     300 + int(QRandomGenerator::global()->bounded(1500)));
        for (const QString &id : wrote.kept)
            kept.insert(id);
        for (const QString &id : wrote.timers)
            timers.insert(id);

        const Said held = runWriter(home, server.baseUrl(), startMs, run, QStringLiteral("check"), 0);
        ASSERT_TRUE(held.done) << "run " << run << ": the store loads after the kill";
        const QSet<QString> sessions(held.sessions.begin(), held.sessions.end());
        EXPECT_EQ(sessions.size(), held.sessions.size()) << "run " << run << ": no session twice";
        for (const QString &id : std::as_const(kept))
            EXPECT_TRUE(sessions.contains(id)) << "run " << run << ": lost " << id.toStdString();
        const QSet<QString> stored(held.timers.begin(), held.timers.end());
        for (const QString &id : std::as_const(timers))
            EXPECT_TRUE(stored.contains(id)) << "run " << run << ": lost timer " << id.toStdString();
    }
    EXPECT_GT(kept.size(), 3) << "the learner got some work done between kills";
}

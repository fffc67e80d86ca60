/*
 * Starts a separate process that writes batches of cards, kills it at a chosen batch and checks
 * that the database holds one whole batch or none. The child prints "start N" and "done N"; the
 * parent uses these lines to time the kill and to learn which batch must have survived. Each round
 * begins with a reset store.
 */
#include "services/database.h"

#include "services/store_test_kit.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

// Goes to the child as an argument and is also the row count expected afterwards, so both sides
// agree on what a whole batch is.
constexpr int kBatchSize = 20000;

// Reads the child's lines until one says `want`; answers the last "done" batch seen.
bool waitForLine(QProcess &child, const QString &want, int *lastDone)
{
    return TestEnv::waitUntil(
        [&] {
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                if (line.startsWith("done "))
                    *lastDone = line.mid(5).toInt();
                if (line == want)
                    return true;
            }
            // A stopped child ends the wait at once instead of after 60 seconds; the state check
            // after the wait then makes the answer false.
            return child.state() == QProcess::NotRunning;
        },
        60000)
        && child.state() == QProcess::Running;
}

TEST(CrashTest, KilledWriterLeavesAllOrNoneOfItsBatch)
{
    const QString program = QCoreApplication::applicationDirPath() + "/tavora_child_card_batch_writer";
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QRandomGenerator random(20260302);
    int killedMidWrite = 0;

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        resetStore();
        QProcess child;
        child.start(program, {dbPath(), QString::number(kBatchSize)});
        ASSERT_TRUE(child.waitForStarted());

        // Let a few batches land, then kill the writer somewhere inside the next one.
        int lastDone = 0;
        // Rounds 0 to 5 give batches 1, 2, 3, 1, 2, 3.
        const int killedBatch = 1 + round % 3;
        ASSERT_TRUE(waitForLine(child, QStringLiteral("start %1").arg(killedBatch), &lastDone));
        TestEnv::pump(static_cast<int>(random.bounded(0, 120)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        // Lines printed between the wait and the kill are still in the pipe; skipping them could
        // leave lastDone too low.
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line.startsWith("done "))
                lastDone = line.mid(5).toInt();
        }

        // A journal left behind shows the kill interrupted a transaction.
        if (QFileInfo::exists(dbPath() + "-journal") && QFileInfo(dbPath() + "-journal").size() > 0)
            ++killedMidWrite;

        // The first query must follow the journal check: SQLite rolls back a leftover journal when
        // the database is next read.
        const QList<DbRow> tags = query("SELECT card_top, COUNT(*) AS n FROM card WHERE box_ugid = 'deck' GROUP BY card_top");
        ASSERT_LE(tags.size(), 1) << "cards of two batches side by side";
        if (tags.isEmpty()) {
            EXPECT_EQ(killedBatch, 1) << "an earlier batch was committed and then lost";
            continue;
        }
        const QString tag = tags.first().value("card_top").toString();
        EXPECT_EQ(tags.first().value("n").toInt(), kBatchSize) << tag.toStdString();
        // The batch that was being written is either all there or not at all.
        const int stored = tag.mid(QStringLiteral("batch-").size()).toInt();
        // "batch-2" gives 2. If batch 2 was killed, 2 means its commit got through and 1 means it
        // was undone.
        EXPECT_TRUE(stored == killedBatch || stored == killedBatch - 1) << stored;
        EXPECT_GE(stored, lastDone);
        EXPECT_EQ(query("PRAGMA integrity_check").first().first().toString(), "ok");
        runTask(db().closeAndReset());
    }
    EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a batch";
}

} // namespace

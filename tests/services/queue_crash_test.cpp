// The queues' promise under crashes: a learner process is killed at random points, started
// again, and in the end the server holds what the learner did, nothing lost and nothing twice,
// while the server loses replies, times out, fails and refuses sessions at random.
#include "support/fake_server.h"
#include "support/child_process.h"
#include "support/qt_printers.h"
#include "server/model/decks_part.h"
#include "server/model/drive_part.h"
#include "server/model/test_answers_part.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using Fault = ServerModel::Fault;

constexpr int kShards = 10;
constexpr int kSeedsPerShard = 10;

// One learner process in a home of its own that survives its kills.
class Learner
{
public:
    Learner(const QString &program, QStringList args)
        : m_program(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_") + program)
        , m_args(std::move(args))
    {
        m_env = ChildProcess::environmentFor(m_home.path());
    }

    enum class End { killed, done, failed };

    // Runs the learner once. With `killAfterMs`, it is killed that long after `startLine` shows
    // on its output (or after its start when there is none), unless it has finished by then.
    End runOnce(int run, std::optional<int> killAfterMs, const QByteArray &startLine = {})
    {
        m_run = run;
        QProcess child;
        child.setProcessEnvironment(m_env);
        child.start(m_program, m_args + QStringList{QString::number(run)});
        if (!child.waitForStarted(10000))
            return End::failed;
        QByteArray out;
        if (!startLine.isEmpty()) {
            while (!out.contains(startLine)) {
                if (!child.waitForReadyRead(20000))
                    return finish(child, out, End::failed);
                out += child.readAllStandardOutput();
            }
        }
        if (killAfterMs) {
            if (!child.waitForFinished(*killAfterMs)) {
                child.kill();
                child.waitForFinished(10000);
                out += child.readAllStandardOutput();
                keep("killed", out + child.readAllStandardError());
                return End::killed;
            }
        } else if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished(10000);
            return finish(child, out, End::failed);
        }
        return finish(child, out, End::done);
    }

    QString lastLog() const { return m_lastLog; }
    // Every run's output, for a failure that the last run only inherited.
    QString allLogs() const { return m_allLogs; }

private:
    End finish(QProcess &child, QByteArray &out, End end)
    {
        out += child.readAllStandardOutput();
        m_lastLog = QString::fromUtf8(out + child.readAllStandardError());
        keep("ended", m_lastLog.toUtf8());
        if (end == End::done && (child.exitCode() != 0 || !out.contains("done")))
            return End::failed;
        return end;
    }

    void keep(const char *how, const QByteArray &log)
    {
        m_allLogs += QStringLiteral("--- run %1 %2\n").arg(m_run).arg(QLatin1String(how)) + QString::fromUtf8(log);
    }

    QTemporaryDir m_home;
    QString m_program;
    QStringList m_args;
    QProcessEnvironment m_env;
    QString m_lastLog;
    QString m_allLogs;
    int m_run = 0;
};

// Kills the learner a few times at random moments, then lets it finish. A restart is slower
// than a request already sent, so the next run starts once the server has handled what the
// killed one sent; the learner's clock runs fast, and a loaded machine could otherwise apply
// that request later than the next run's deadlines allow for.
void runWithKills(const FakeServer &server, Learner &learner, std::mt19937 &rng, int longestMs, const QByteArray &startLine = {})
{
    const int kills = 2 + static_cast<int>(rng() % 3);
    for (int run = 0;; ++run) {
        const std::optional<int> killAfter = run < kills ? std::optional<int>(static_cast<int>(rng() % longestMs)) : std::nullopt;
        const Learner::End end = learner.runOnce(run, killAfter, startLine);
        if (end == Learner::End::done)
            return;
        ASSERT_EQ(end, Learner::End::killed) << learner.lastLog().toStdString();
        ASSERT_TRUE(server.waitUntilIdle(10000));
    }
}

class AnswerCrashTest : public ::testing::TestWithParam<int>
{
};

class DriveCrashTest : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(AnswerCrashTest, EveryAnswerReachesTheServerExactlyOnce)
{
    for (int i = 0; i < kSeedsPerShard; ++i) {
        const quint32 seed = static_cast<quint32>(GetParam() * kSeedsPerShard + i + 1);
        SCOPED_TRACE(seed);
        FakeServer server;
        ServerModel model(server);
        DecksPart &serverDecks = model.use<DecksPart>();
        TestAnswersPart &serverTests = model.use<TestAnswersPart>();
        const QStringList decks = {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")};
        for (const QString &deck : decks) {
            QStringList cards;
            for (int c = 1; c <= 6; ++c)
                cards << deck + QStringLiteral("-c") + QString::number(c);
            serverDecks.add(deck, cards);
        }
        model.setRetryAfterSeconds(1);
        model.setTimeoutDelayMs(700);
        model.setRandomFaults(seed, 0.15,
                              {Fault::replyLostAfterApply, Fault::timeoutBeforeApply, Fault::serverError,
                               Fault::tooManyRequests, Fault::dropped, Fault::unauthorized});

        std::mt19937 rng(seed);
        Learner learner(QStringLiteral("answer_learner"),
                        {server.baseUrl(), QString::number(QDateTime::currentMSecsSinceEpoch()), QString::number(seed)});
        runWithKills(server, learner, rng, 1000);

        for (const QString &deck : decks) {
            const TestAnswersPart::Deck d = serverTests.deck(deck);
            QMap<QString, int> answers;
            for (const TestAnswersPart::Answer &a : d.answers)
                ++answers[a.card];
            const QStringList cards = serverDecks.cards(deck);
            for (const QString &card : cards)
                EXPECT_EQ(answers.value(card), 1) << card.toStdString() << "\n" << d.events.join(QLatin1Char(' ')).toStdString()
                                                  << "\n" << learner.allLogs().toStdString();
            EXPECT_EQ(d.answers.size(), cards.size()) << deck.toStdString();
            EXPECT_EQ(d.finishes, 1) << deck.toStdString();
            EXPECT_EQ(d.events.value(d.events.size() - 1), QStringLiteral("finish")) << "no answer after its deck's finish";
        }
    }
}

TEST_P(DriveCrashTest, OfflineFileWorkEndsAsTheLearnerMadeIt)
{
    for (int i = 0; i < kSeedsPerShard; ++i) {
        const quint32 seed = static_cast<quint32>(GetParam() * kSeedsPerShard + i + 1);
        SCOPED_TRACE(seed);
        FakeServer server;
        ServerModel model(server);
        DrivePart &serverDrive = model.use<DrivePart>();
        const QString syllabus = serverDrive.addFile(QStringLiteral("syllabus.pdf"), "syllabus");
        const QString old = serverDrive.addFile(QStringLiteral("old.pdf"), "old");
        serverDrive.addFile(QStringLiteral("other.pdf"), "other");
        model.setRetryAfterSeconds(1);
        model.setRandomFaults(seed, 0.15,
                              {Fault::replyLostAfterApply, Fault::serverError, Fault::tooManyRequests, Fault::dropped,
                               Fault::unauthorized});

        std::mt19937 rng(seed);
        Learner learner(QStringLiteral("drive_learner"),
                        {server.baseUrl(), QString::number(QDateTime::currentMSecsSinceEpoch()), syllabus, old});
        runWithKills(server, learner, rng, 750, "queued"); // the scenario at the drive learner's speed

        const QList<DrivePart::Folder> folders = serverDrive.folders();
        ASSERT_EQ(folders.size(), 1) << learner.lastLog().toStdString();
        EXPECT_EQ(folders[0].name, "Course");
        EXPECT_FALSE(folders[0].parent);
        QStringList names;
        for (const DrivePart::File &f : serverDrive.files())
            names << f.name;
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("lecture-1.pdf"), QStringLiteral("other.pdf"), QStringLiteral("syllabus.pdf")}))
            << learner.lastLog().toStdString();
        const std::optional<DrivePart::File> lecture = serverDrive.fileNamed(QStringLiteral("lecture-1.pdf"));
        const std::optional<DrivePart::File> moved = serverDrive.fileNamed(QStringLiteral("syllabus.pdf"));
        const std::optional<DrivePart::File> untouched = serverDrive.fileNamed(QStringLiteral("other.pdf"));
        ASSERT_TRUE(lecture && moved && untouched);
        EXPECT_EQ(lecture->content, "lecture v2, annotated");
        EXPECT_EQ(lecture->folder, folders[0].ugid);
        EXPECT_EQ(moved->folder, folders[0].ugid);
        EXPECT_FALSE(untouched->folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AnswerCrashTest, ::testing::Range(0, kShards));
INSTANTIATE_TEST_SUITE_P(Seeds, DriveCrashTest, ::testing::Range(0, kShards));

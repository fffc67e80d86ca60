// A learner process taking a test is killed right after it committed an answer, again and
// again, while the server loses replies, fails and drops connections; the server ends with
// each answer once and the finish once, after them.
#include "server/model/decks_part.h"
#include "support/child_process.h"
#include "server/model/server_model.h"
#include "server/model/study_part.h"
#include "server/model/test_answers_part.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

using Fault = ServerModel::Fault;

constexpr int kSeeds = 4;

// Runs the learner in a home of its own that outlives its kills; answers whether the run
// ended by itself with "done" (true), or was killed (false). A run that fails is reported.
class SessionLearner
{
public:
    explicit SessionLearner(QStringList args)
        : m_args(std::move(args))
    {
        m_env = ChildProcess::environmentFor(m_home.path());
    }

    std::optional<bool> run(int run, std::optional<int> killAfterCommitMs)
    {
        QProcess child;
        child.setProcessEnvironment(m_env);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_session_learner"),
                    m_args + QStringList{QString::number(run)});
        if (!child.waitForStarted(10000))
            return std::nullopt;
        m_out.clear();
        if (killAfterCommitMs) {
            while (!m_out.contains("committed") && !m_out.contains("done")) {
                if (!child.waitForReadyRead(30000))
                    break;
                m_out += child.readAllStandardOutput();
            }
            if (!m_out.contains("done") && !child.waitForFinished(*killAfterCommitMs)) {
                child.kill();
                child.waitForFinished(10000);
                return false;
            }
        }
        if (!child.waitForFinished(120000))
            child.kill();
        m_out += child.readAllStandardOutput() + child.readAllStandardError();
        if (child.exitCode() != 0 || !m_out.contains("done"))
            return std::nullopt;
        return true;
    }

    QString log() const { return QString::fromUtf8(m_out); }

private:
    QTemporaryDir m_home;
    QStringList m_args;
    QProcessEnvironment m_env;
    QByteArray m_out;
};

QString side(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(SessionCrash, AnswersCommittedBeforeAKillReachTheServerOnceAndTheFinishOnceAfterThem)
{
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        FakeServer server;
        ServerModel model(server);
        DecksPart &decks = model.use<DecksPart>();
        TestAnswersPart &tests = model.use<TestAnswersPart>();
        model.use<StudyPart>();
        QList<QJsonObject> cards;
        for (int c = 1; c <= 6; ++c) {
            const QString ugid = QStringLiteral("c%1").arg(c);
            cards << QJsonObject{{"card_ugid", ugid}, {"card_top", side(ugid)}, {"card_bottom", side(ugid + " back")}};
        }
        decks.addDeck(QJsonObject{{"box_ugid", "b1"}}, cards);
        model.setRetryAfterSeconds(1);
        model.setTimeoutDelayMs(700);
        model.setRandomFaults(seed, 0.15, {Fault::replyLostAfterApply, Fault::timeoutBeforeApply, Fault::serverError, Fault::dropped});

        std::mt19937 rng(seed);
        SessionLearner learner({server.baseUrl(), QString::number(QDateTime::currentMSecsSinceEpoch()), QString::number(seed)});
        const int kills = 2 + static_cast<int>(rng() % 3);
        int killed = 0;
        for (int run = 0;; ++run) {
            const std::optional<int> kill = run < kills ? std::optional<int>(static_cast<int>(rng() % 30)) : std::nullopt;
            const std::optional<bool> ended = learner.run(run, kill);
            ASSERT_TRUE(ended) << learner.log().toStdString();
            if (*ended)
                break;
            ++killed;
        }
        EXPECT_GE(killed, 1) << "the learner was never killed mid-test";

        const TestAnswersPart::Deck d = tests.deck("b1");
        QMap<QString, int> answers;
        for (const TestAnswersPart::Answer &a : d.answers)
            ++answers[a.card];
        for (const QJsonObject &card : cards)
            EXPECT_EQ(answers.value(card.value("card_ugid").toString()), 1) << card.value("card_ugid").toString().toStdString();
        EXPECT_EQ(d.answers.size(), cards.size());
        EXPECT_EQ(d.finishes, 1);
        EXPECT_EQ(d.events.value(d.events.size() - 1), "finish") << "no answer after the finish";
    }
}

// A learner process taking a test is killed at random moments from a swipe on (before the
// answer's row is written, during it and after it), again and again, while the store is busy
// at times and the server loses replies, fails and drops connections. A card the session
// moved on from is never asked again, and the server ends with each answer once and the
// finish once, after them.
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
#include <QSet>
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

    // Killed `killMs` after the `swipes`-th swipe of the run, when one is given.
    std::optional<bool> run(int run, std::optional<std::pair<int, int>> kill)
    {
        QProcess child;
        child.setProcessEnvironment(m_env);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_session_learner"),
                    m_args + QStringList{QString::number(run)});
        if (!child.waitForStarted(10000))
            return std::nullopt;
        m_out.clear();
        if (kill) {
            while (m_out.count("swiped ") < kill->first && !m_out.contains("done")) {
                if (!child.waitForReadyRead(30000))
                    break;
                m_out += child.readAllStandardOutput();
            }
            if (!m_out.contains("done") && !child.waitForFinished(kill->second)) {
                child.kill();
                child.waitForFinished(10000);
                m_out += child.readAllStandardOutput();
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

    // The cards the run showed, in order.
    QStringList shown() const
    {
        QStringList out;
        for (const QByteArray &line : m_out.split('\n'))
            if (line.startsWith("card "))
                out << QString::fromUtf8(line.mid(5));
        return out;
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

TEST(SessionCrash, ACardTheSessionMovedOnFromIsNeverAskedAgainAndEachAnswerReachesTheServerOnce)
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
        // A card the session moved on from had its answer's row written: no later opening
        // asks it again.
        QSet<QString> movedOn;
        for (int run = 0;; ++run) {
            std::optional<std::pair<int, int>> kill;
            if (run < kills)
                kill = std::make_pair(1 + static_cast<int>(rng() % 3), static_cast<int>(rng() % 60));
            const std::optional<bool> ended = learner.run(run, kill);
            ASSERT_TRUE(ended) << learner.log().toStdString();
            const QStringList shown = learner.shown();
            for (const QString &card : shown)
                EXPECT_FALSE(movedOn.contains(card)) << card.toStdString() << " asked again after the session moved on from it";
            for (qsizetype i = 0; i + 1 < shown.size(); ++i)
                movedOn.insert(shown[i]);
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

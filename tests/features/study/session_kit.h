#pragma once

// What the session tests share: a signed-in server model with the deck b1, the test clock,
// and a session whose signals are kept as the screen would see them.
#include "features/study/main_module_state.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "server/model/study_part.h"
#include "server/model/test_answers_part.h"
#include "services/test_sync.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "platform/preferences.h"
#include "utils/detached.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace SessionKit {

inline QString side(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact));
}

inline QJsonObject plainCard(const QString &ugid)
{
    return QJsonObject{{"card_ugid", ugid}, {"box_ugid", "b1"}, {"card_top", side(ugid + " front")},
                       {"card_bottom", side(ugid + " back")}, {"test_failed_counter", 0}};
}

inline QJsonObject optionsCard(const QString &ugid, int correctOption)
{
    const QJsonObject back{{"text", "explained"}, {"options", QJsonArray{"one", "two", "three"}}, {"correct_option", correctOption}};
    return QJsonObject{{"card_ugid", ugid}, {"box_ugid", "b1"}, {"card_top", side("Which?")},
                       {"card_bottom", QString::fromUtf8(QJsonDocument(back).toJson(QJsonDocument::Compact))}};
}

// What a session told its screen.
struct Seen {
    QList<bool> closes; // closeRequested's runOnClose, in order
    QList<QJsonArray> reports;
    QList<bool> sounds;
    int stars = 0;
    int choiceStars = 0;
};

inline TestSyncService &queue()
{
    return TestSyncService::instance();
}

class SessionTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        setDeck({plainCard("c1"), plainCard("c2"), plainCard("c3")});
    }
    void TearDown() override
    {
        session.reset();
        TestEnv::waitUntil([] { return !queue().isPassRunning(); });
        SignedInServerTest::TearDown();
    }

    void setDeck(const QList<QJsonObject> &cards) { decks.addDeck(QJsonObject{{"box_ugid", "b1"}, {"box_title", "Deck"}}, cards); }
    void offline() { queue().setOnlineTest([] { return false; }); }
    void online() { queue().setOnlineTest([] { return true; }); }

    MainModuleState &open(const QString &mode)
    {
        seen = Seen();
        session = std::make_unique<MainModuleState>("b1", "math", mode);
        MainModuleState *s = session.get();
        QObject::connect(s, &MainModuleState::closeRequested, s, [this](bool runOnClose) { seen.closes << runOnClose; });
        QObject::connect(s, &MainModuleState::reportRequested, s, [this](const QJsonArray &r, const ReportValues &) { seen.reports << r; });
        QObject::connect(s, &MainModuleState::answerSound, s, [this](bool know) { seen.sounds << know; });
        QObject::connect(s, &MainModuleState::starRequested, s, [this](bool, QPointF) { ++seen.stars; });
        QObject::connect(s, &MainModuleState::choiceStarRequested, s, [this](bool) { ++seen.choiceStars; });
        s->start();
        return *s;
    }

    // Until the session shows its cards, another view, or asked to close.
    bool settled()
    {
        return TestEnv::waitUntil([this] {
            return session->isClosed() || !session->isLoading() || session->reportShown();
        });
    }

    // Until the session moved on from the card at `from`: it does once the answer's row is
    // written.
    bool movedOn(int from)
    {
        return TestEnv::waitUntil([this, from] { return session->isClosed() || session->isFinishing() || session->currentIndex() != from; });
    }

    // Moves the test clock in steps until `condition` holds (the queue's back-offs, waits).
    bool advanceUntil(const std::function<bool()> &condition, qint64 stepMs = 500, int steps = 400)
    {
        for (int i = 0; i < steps; ++i) {
            // Real time for the loopback round trips between the steps (slow under sanitizers).
            TestEnv::pump(20);
            if (condition())
                return true;
            // Request deadlines run on this clock: a step taken while a reply is on its way
            // would time out a round trip that a loaded machine only makes slowly, and a
            // queue's wait would end before its sends had a chance.
            TestEnv::waitUntil([this] { return clock.repliesUnderway() == 0; }, 5000);
            clock.advance(stepMs);
        }
        return condition();
    }

    QStringList queuedCards() const
    {
        QStringList out;
        for (const TestAction &a : queue().snapshot())
            out << (a.isFinish() ? QStringLiteral("finish") : a.op + QLatin1Char(' ') + a.cardUgid.value_or(QString()));
        return out;
    }

    QStringList serverEvents() const { return serverTests.deck("b1").events; }

    static QStringList ugids(const QList<QJsonObject> &cards)
    {
        QStringList out;
        for (const QJsonObject &c : cards)
            out << c.value("card_ugid").toString();
        return out;
    }

    FakeClock clock;
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    TestAnswersPart &serverTests = model.use<TestAnswersPart>();
    StudyPart &study = model.use<StudyPart>();
    RecordingToasts toasts;
    std::unique_ptr<MainModuleState> session;
    Seen seen;
};

} // namespace SessionKit

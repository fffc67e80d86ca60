#pragma once

#include "server/model/server_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

class ClockPart;
class DeckSettingsPart;
class DecksPart;
class ProgressPart;

// The server's side of a deck's tests: the cards a test waits for, the answers and finishes it
// received, and what they change: each card's level, the deck's counts, its level in the deck
// list and the time of its next test, the learner's stars, and the new cards let in from the
// deck's reserve. server/README.md gives the rules.
class TestAnswersPart : public ServerModel::Part
{
public:
    struct Answer {
        QString card;
        QString op;
        bool isNight = false;
        QString account; // the session's account ("" while the model has no sessions)
    };
    struct Deck {
        QList<Answer> answers;  // every answer received, duplicates included
        QStringList events;     // "answer:<card>" and "finish" in arrival order
        int finishes = 0;
        QSet<QString> answered; // cards the running test has had; none between tests
        int testAnswers = 0;    // answers since the last finish
        int testDontKnows = 0;
    };

    explicit TestAnswersPart(ServerModel &model);

    // An answer "know" the server holds already, as if an earlier request had reached it.
    void seedAnswer(const QString &deck, const QString &card);
    // A test of the deck that ended at `time` (ISO 8601), so the deck is not due yet.
    void seedFinished(const QString &deck, const QString &time);
    Deck deck(const QString &ugid) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    // The cards the deck's test waits for now, in the deck's order (what GET /v1/test/start
    // answers): while a test runs, those it has not had; while the deck rests after a test, none.
    QStringList openCards(const QString &ugid) const;

    // Whether a deck whose list record is `entry` may start a new test: its interval has
    // passed since its last test ended, or it never had one.
    bool intervalPassed(const QJsonObject &entry) const;
    QString levelOf(const QString &ugid, const QJsonObject &entry) const;
    // The deck's cards a test asks about: those in play below the top level.
    QStringList testable(const QString &ugid) const;
    void apply(const QString &box, const QString &card, const QString &op, bool isNight, const QString &account);
    // Up to the deck's cards per session from its reserve to level 1; how many came.
    int letInFromReserve(const QString &box, const QString &account);
    Response answer(const Call &call);
    Response finish(const Call &call);
    Response start(const Call &call) const;
    Response received(const Call &call) const;

    ServerModel &m_model;
    DecksPart &m_decks;
    ProgressPart &m_progress;
    DeckSettingsPart &m_settings;
    ClockPart &m_clock;
    QMap<QString, Deck> m_held;
};

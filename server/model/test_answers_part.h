#pragma once

#include "server/model/server_model.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

class DecksPart;

// The server's side of a deck's tests: the cards a test still waits for, the answers and
// finishes it received, and the deck's test state in the deck list.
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
        QSet<QString> open;     // cards the running test still waits for
        QList<Answer> answers;  // every answer received, duplicates included
        QStringList events;     // "answer:<card>" and "finish" in arrival order
        int finishes = 0;
        bool finished = false;
        QString timeLastFinish; // empty: never finished
        int testAnswers = 0;    // answers since the last finish
        int testDontKnows = 0;
    };

    explicit TestAnswersPart(ServerModel &model);

    // An answer the server holds already, as if an earlier request had reached it.
    void seedAnswer(const QString &deck, const QString &card);
    // A test of the deck that ended at `time` (ISO 8601), so the deck is not due yet.
    void seedFinished(const QString &deck, const QString &time);
    Deck deck(const QString &ugid) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    // Whether a deck whose test ended at `timeLastFinish` may start a new one; `entry` is
    // its list record, which may name its interval.
    static bool intervalPassed(const QString &timeLastFinish, const QJsonObject &entry);
    Deck untested(const QString &ugid) const;
    Deck &held(const QString &ugid);
    Response answer(const Call &call);
    Response finish(const Call &call);
    Response start(const Call &call) const;
    Response received(const Call &call) const;

    ServerModel &m_model;
    DecksPart &m_decks;
    QMap<QString, Deck> m_held;
};

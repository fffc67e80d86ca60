/*
 * Plays the server's side of a deck's test: answers and finishes arrive by PUT, and a GET tells
 * which cards are still open. Each deck's state is created at its first answer or finish and
 * starts with all of its cards open; reading never creates it. The decks themselves belong to
 * DecksPart, whose list gets the test's status from here. An event log keeps answers and finishes
 * in the order they came.
 */
#include "support/server/test_answers_part.h"

#include "support/server/decks_part.h"

#include <QJsonArray>
#include <QJsonObject>

TestAnswersPart::TestAnswersPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
{
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/*"), [this](const Call &c) { return answer(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/test/finish"), [this](const Call &c) { return finish(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/test/start/*"), [this](const Call &c) { return start(c); });
    m_decks.addListFields([this](const QString &ugid, QJsonObject &entry) {
        // A deck without an entry yields a default one with no answers, so it shows "Start" and a
        // null finish time. One answer turns that into "Continue", and a finish turns it back to
        // "Start".
        const Deck d = m_held.value(ugid);
        const bool running = !d.finished && !d.answers.isEmpty();
        entry.insert(QStringLiteral("boxStatus"), QJsonObject{{QStringLiteral("mainButtonLevel"),
                                                               running ? QStringLiteral("Continue") : QStringLiteral("Start")}});
        entry.insert(QStringLiteral("time_last_finish"),
                     d.timeLastFinish.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(d.timeLastFinish));
    });
}

void TestAnswersPart::seedAnswer(const QString &deck, const QString &card)
{
    // held() may ask DecksPart for the cards, which takes this lock again, so the lock has to be
    // re-entrant.
    auto lock = m_model.lock();
    Deck &d = held(deck);
    d.answers.append(Answer{card, QStringLiteral("know"), false, QString()});
    d.events << QStringLiteral("answer:") + card;
    d.open.remove(card);
}

TestAnswersPart::Deck TestAnswersPart::deck(const QString &ugid) const
{
    auto lock = m_model.lock();
    const auto found = m_held.constFind(ugid);
    // Returns a copy and stores nothing, so cards added to an untested deck later still count as
    // open.
    return found != m_held.cend() ? *found : untested(ugid);
}

TestAnswersPart::Deck TestAnswersPart::untested(const QString &ugid) const
{
    // A deck nobody tested yet waits for all of its cards.
    const QStringList cards = m_decks.cards(ugid);
    Deck d;
    d.open = QSet<QString>(cards.begin(), cards.end());
    return d;
}

// The first call for a deck fixes its open cards; cards added to the deck afterwards do not join
// them.
TestAnswersPart::Deck &TestAnswersPart::held(const QString &ugid)
{
    auto found = m_held.find(ugid);
    if (found == m_held.end())
        found = m_held.insert(ugid, untested(ugid));
    return *found;
}

TestAnswersPart::Response TestAnswersPart::answer(const Call &call)
{
    const QJsonObject body = call.json();
    const QString box = body.value(QStringLiteral("boxUgid")).toString();
    // Checked before held(), which would otherwise create state for a deck that does not exist.
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    Deck &d = held(box);
    const QString card = body.value(QStringLiteral("cardUgid")).toString();
    // Every answer is kept, so a card answered twice has two entries, though it leaves the open
    // set only once.
    d.answers.append(Answer{card, call.rest, body.value(QStringLiteral("isNight")).toBool(), call.account});
    d.events << QStringLiteral("answer:") + card;
    d.open.remove(card);
    return ServerModel::ok();
}

TestAnswersPart::Response TestAnswersPart::finish(const Call &call)
{
    const QString box = call.json().value(QStringLiteral("boxUgid")).toString();
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    Deck &d = held(box);
    d.finishes += 1;
    d.finished = true;
    d.events << QStringLiteral("finish");
    // The counter is shared by all decks and padded to two digits: tick 7 gives 10:00:07, so a
    // later finish has a later time.
    d.timeLastFinish = QStringLiteral("2026-03-02T10:00:%1.000Z").arg(++m_clockTicks, 2, 10, QLatin1Char('0'));
    // Finishing closes the cards nobody answered too, so a start after it lists none.
    d.open.clear();
    const QJsonArray report{QJsonObject{{QStringLiteral("countCarryTempOne"), d.answers.size()},
                                        {QStringLiteral("countPositionOne"), 0}}};
    return ServerModel::okList(report);
}

TestAnswersPart::Response TestAnswersPart::start(const Call &call) const
{
    const QString box = call.segment(0);
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    const Deck d = deck(box);
    QJsonArray list;
    // Goes through the deck's own list because the open set has no order; the reply then keeps the
    // deck's order.
    for (const QString &card : m_decks.cards(box))
        if (d.open.contains(card))
            list.append(QJsonObject{{QStringLiteral("card_ugid"), card}});
    return ServerModel::okList(list);
}

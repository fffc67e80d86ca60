/*
 * Runs the tests of each deck from the state in m_held. An answer, from a route or from
 * seedAnswer, goes through apply, which records it and then moves the card's level in DecksPart.
 * The first answer makes a test "running": until the finish, openCards leaves out the cards
 * already answered. A finish clears that, lets reserve cards in and stamps the deck, and from then
 * on the time of the next test decides whether cards are open. Starting a test only reads, so
 * asking twice changes nothing.
 */
#include "server/model/test_answers_part.h"

#include "server/model/clock_part.h"
#include "server/model/deck_settings_part.h"
#include "server/model/decks_part.h"
#include "server/model/progress_part.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// The two ops that move a card; apply records another op but changes no level for it.
const QString kKnow = QStringLiteral("know");
const QString kDontKnow = QStringLiteral("dontknow");

} // namespace

TestAnswersPart::TestAnswersPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
    , m_progress(model.use<ProgressPart>())
    , m_settings(model.use<DeckSettingsPart>())
    , m_clock(model.use<ClockPart>())
{
    // The "*" is the op: PUT /v1/test/card/know arrives with call.rest "know", while the deck and
    // card come in the body.
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/*"), [this](const Call &c) { return answer(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/test/finish"), [this](const Call &c) { return finish(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/test/start/*"), [this](const Call &c) { return start(c); });
    // Not the real server's: every answer a deck received, for checking a run from outside.
    model.route(QStringLiteral("GET"), QStringLiteral("/reference/test/answers/*"), [this](const Call &c) { return received(c); });
    // Adds the test's fields to a deck's list entry. A deck without a finish time gets an explicit
    // null, so the key is there either way.
    m_decks.addListFields([this](const QString &ugid, QJsonObject &entry) {
        entry.insert(QStringLiteral("boxStatus"), QJsonObject{{QStringLiteral("mainButtonLevel"), levelOf(ugid, entry)}});
        if (!entry.contains(QStringLiteral("time_last_finish")))
            entry.insert(QStringLiteral("time_last_finish"), QJsonValue(QJsonValue::Null));
    });
}

bool TestAnswersPart::intervalPassed(const QJsonObject &entry) const
{
    // No next time means nothing to wait for; the exact moment of the next test already counts as
    // passed.
    const std::optional<QDateTime> next = DecksPart::nextTestOf(entry);
    return !next || m_clock.now() >= *next;
}

QString TestAnswersPart::levelOf(const QString &ugid, const QJsonObject &entry) const
{
    // Comes first because a running test outranks the interval: one answer makes the deck
    // "Continue", even when no open card is left.
    if (!m_held.value(ugid).answered.isEmpty())
        return QStringLiteral("Continue");
    if (!intervalPassed(entry) || testable(ugid).isEmpty())
        return QStringLiteral("Study");
    return QStringLiteral("Start");
}

QStringList TestAnswersPart::testable(const QString &ugid) const
{
    QStringList out;
    for (const QJsonObject &card : m_decks.cardRecords(ugid)) {
        // Below 1 a card is still in the reserve, and at kTopPosition it is done; neither is asked
        // about.
        const int position = DecksPart::positionOf(card);
        if (position >= 1 && position < DecksPart::kTopPosition)
            out << card.value(QStringLiteral("card_ugid")).toString();
    }
    return out;
}

QStringList TestAnswersPart::openCards(const QString &ugid) const
{
    auto lock = m_model.lock();
    const QSet<QString> answered = m_held.value(ugid).answered;
    // The interval holds back a new test, not a running one. With A, B and C testable and A
    // answered, the result is B and C whatever the interval says.
    if (answered.isEmpty() && !intervalPassed(m_decks.record(ugid)))
        return {};
    QStringList open = testable(ugid);
    open.removeIf([&](const QString &card) { return answered.contains(card); });
    return open;
}

void TestAnswersPart::seedAnswer(const QString &deck, const QString &card)
{
    auto lock = m_model.lock();
    // Takes the same path as a real answer, so the level, counts and change mark move too; the
    // star goes to the account "".
    apply(deck, card, kKnow, false, QString());
}

void TestAnswersPart::seedFinished(const QString &deck, const QString &time)
{
    auto lock = m_model.lock();
    // Ends the running test without the effects of finish: no event, no finish counted and no
    // cards from the reserve. Past answers stay in the log.
    Deck &d = m_held[deck];
    d.answered.clear();
    d.testAnswers = 0;
    d.testDontKnows = 0;
    m_decks.editDeck(deck, [&](QJsonObject &record) { record.insert(QStringLiteral("time_last_finish"), time); });
}

TestAnswersPart::Deck TestAnswersPart::deck(const QString &ugid) const
{
    auto lock = m_model.lock();
    // A copy, so the caller can read it after the lock is gone; an unknown deck gives an empty one
    // and is not added to m_held.
    return m_held.value(ugid);
}

void TestAnswersPart::apply(const QString &box, const QString &card, const QString &op, bool isNight, const QString &account)
{
    Deck &d = m_held[box];
    // Recorded before the card is looked up, so an answer for an unknown card shows in the log
    // too. A repeated answer counts again in testAnswers, but answered holds the card once.
    d.answers.append(Answer{card, op, isNight, account});
    d.events << QStringLiteral("answer:") + card;
    d.answered.insert(card);
    d.testAnswers += 1;
    if (op == kDontKnow)
        d.testDontKnows += 1;
    if (op != kKnow && op != kDontKnow)
        return;
    // Known: one level up, to the top at most. Not known: back to level 1.
    const QString now = m_clock.now().toString(Qt::ISODateWithMs);
    const bool moved = m_decks.editCard(box, card, [&](QJsonObject &c) {
        // A reserve card is lifted to 1 first, so "know" takes it to 2 rather than 1.
        const int position = std::max(DecksPart::positionOf(c), 1);
        if (op == kKnow) {
            c.insert(QStringLiteral("card_position"), std::min(position + 1, int(DecksPart::kTopPosition)));
        } else {
            c.insert(QStringLiteral("card_position"), 1);
            c.insert(QStringLiteral("test_failed_counter"), c.value(QStringLiteral("test_failed_counter")).toInt() + 1);
        }
        c.insert(QStringLiteral("last_seen"), now);
        c.insert(QStringLiteral("last_update"), now);
    });
    // When editCard returns false the counts, the change mark and the stars are left alone.
    if (!moved)
        return;
    m_decks.recount(box);
    // A new change mark: the deck-list sync fetches the cards again with their new levels.
    m_decks.editDeck(box, [&](QJsonObject &record) { record.insert(QStringLiteral("last_update"), now); });
    if (op == kKnow)
        m_progress.addStars(account, 1);
}

int TestAnswersPart::letInFromReserve(const QString &box, const QString &account)
{
    // Goes through the deck in order: with 2 per session and positions 0, 3, 0, 0, the first and
    // third cards move to level 1 and the result is 2. The deck's counts are left to the caller's
    // recount.
    const int perSession = m_settings.balance(account, box).value_or(DeckSettingsPart::kDefaultBalance);
    int added = 0;
    for (const QJsonObject &card : m_decks.cardRecords(box)) {
        if (added >= perSession)
            break;
        if (DecksPart::positionOf(card) >= 1)
            continue;
        m_decks.editCard(box, card.value(QStringLiteral("card_ugid")).toString(),
                         [](QJsonObject &c) { c.insert(QStringLiteral("card_position"), 1); });
        ++added;
    }
    return added;
}

TestAnswersPart::Response TestAnswersPart::answer(const Call &call)
{
    const QJsonObject body = call.json();
    const QString box = body.value(QStringLiteral("boxUgid")).toString();
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    apply(box, body.value(QStringLiteral("cardUgid")).toString(), call.rest, body.value(QStringLiteral("isNight")).toBool(),
          call.account);
    return ServerModel::ok();
}

TestAnswersPart::Response TestAnswersPart::finish(const Call &call)
{
    const QString box = call.json().value(QStringLiteral("boxUgid")).toString();
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    Deck &d = m_held[box];
    d.finishes += 1;
    d.events << QStringLiteral("finish");
    // The test's own answers: the don't-knows went back to level 1.
    const QJsonObject counts{{QStringLiteral("countCarryTempOne"), d.testAnswers}, {QStringLiteral("countPositionOne"), d.testDontKnows}};
    // Must follow the building of counts, or the reply would carry zeros. Five answers with two
    // "dontknow" give countCarryTempOne 5 and countPositionOne 2.
    d.answered.clear();
    d.testAnswers = 0;
    d.testDontKnows = 0;
    const int added = letInFromReserve(box, call.account);
    // After the reserve cards came in, so the counts include their new level.
    m_decks.recount(box);
    const QString now = m_clock.now().toString(Qt::ISODateWithMs);
    m_decks.editDeck(box, [&](QJsonObject &record) {
        record.insert(QStringLiteral("time_last_finish"), now);
        record.insert(QStringLiteral("last_update"), now);
    });
    return ServerModel::okList(QJsonArray{counts, QJsonObject{{QStringLiteral("updateCount"), added}}});
}

TestAnswersPart::Response TestAnswersPart::start(const Call &call) const
{
    const QString box = call.segment(0);
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    // A resting deck gives an empty list here, not a refusal.
    const QStringList open = openCards(box);
    QJsonArray list;
    // The cards' whole records, as a test shows them.
    for (const QJsonObject &card : m_decks.cardRecords(box))
        if (open.contains(card.value(QStringLiteral("card_ugid")).toString()))
            list.append(card);
    return ServerModel::okList(list);
}

TestAnswersPart::Response TestAnswersPart::received(const Call &call) const
{
    QJsonArray list;
    // The loop reads a member of the temporary copy, which the language keeps alive until the loop
    // ends. An unknown deck gives an empty list.
    for (const Answer &a : deck(call.segment(0)).answers)
        list.append(QJsonObject{{QStringLiteral("card_ugid"), a.card}, {QStringLiteral("op"), a.op}, {QStringLiteral("account"), a.account}});
    return ServerModel::okList(list);
}

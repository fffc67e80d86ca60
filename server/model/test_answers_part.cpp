#include "server/model/test_answers_part.h"

#include "server/model/decks_part.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

TestAnswersPart::TestAnswersPart(ServerModel &model)
    : m_model(model)
    , m_decks(model.use<DecksPart>())
{
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/*"), [this](const Call &c) { return answer(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/test/finish"), [this](const Call &c) { return finish(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/test/start/*"), [this](const Call &c) { return start(c); });
    // Not the real server's: every answer a deck received, for checking a run from outside.
    model.route(QStringLiteral("GET"), QStringLiteral("/reference/test/answers/*"), [this](const Call &c) { return received(c); });
    m_decks.addListFields([this](const QString &ugid, QJsonObject &entry) {
        const Deck d = m_held.value(ugid);
        const bool running = !d.finished && !d.answers.isEmpty();
        const QString level = running ? QStringLiteral("Continue")
                              : d.finished && !intervalPassed(d.timeLastFinish, entry) ? QStringLiteral("Study")
                                                                                      : QStringLiteral("Start");
        entry.insert(QStringLiteral("boxStatus"), QJsonObject{{QStringLiteral("mainButtonLevel"), level}});
        entry.insert(QStringLiteral("time_last_finish"),
                     d.timeLastFinish.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(d.timeLastFinish));
    });
}

bool TestAnswersPart::intervalPassed(const QString &timeLastFinish, const QJsonObject &entry)
{
    // After a finished test the deck is studied until its interval (hours, 24 unless the deck
    // names one) has passed; then a new test can start.
    const QDateTime finished = QDateTime::fromString(timeLastFinish, Qt::ISODateWithMs);
    if (!finished.isValid())
        return true;
    const int hours = entry.value(QStringLiteral("test_time_interval")).toInt(24);
    return QDateTime::currentDateTimeUtc() >= finished.addSecs(qint64(hours > 0 ? hours : 24) * 3600);
}

void TestAnswersPart::seedAnswer(const QString &deck, const QString &card)
{
    auto lock = m_model.lock();
    Deck &d = held(deck);
    d.answers.append(Answer{card, QStringLiteral("know"), false, QString()});
    d.events << QStringLiteral("answer:") + card;
    d.open.remove(card);
}

void TestAnswersPart::seedFinished(const QString &deck, const QString &time)
{
    auto lock = m_model.lock();
    Deck &d = held(deck);
    d.finished = true;
    d.timeLastFinish = time;
    d.open.clear();
}

TestAnswersPart::Deck TestAnswersPart::deck(const QString &ugid) const
{
    auto lock = m_model.lock();
    const auto found = m_held.constFind(ugid);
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
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    Deck &d = held(box);
    const QString card = body.value(QStringLiteral("cardUgid")).toString();
    d.answers.append(Answer{card, call.rest, body.value(QStringLiteral("isNight")).toBool(), call.account});
    d.events << QStringLiteral("answer:") + card;
    d.open.remove(card);
    d.testAnswers += 1;
    if (call.rest == QLatin1String("dontknow"))
        d.testDontKnows += 1;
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
    d.timeLastFinish = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    d.open.clear();
    // The test's own answers: the don't-knows went back to level 1.
    const QJsonArray report{QJsonObject{{QStringLiteral("countCarryTempOne"), d.testAnswers},
                                        {QStringLiteral("countPositionOne"), d.testDontKnows}}};
    d.testAnswers = 0;
    d.testDontKnows = 0;
    return ServerModel::okList(report);
}

TestAnswersPart::Response TestAnswersPart::start(const Call &call) const
{
    const QString box = call.segment(0);
    if (!m_decks.contains(box))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    const Deck d = deck(box);
    QJsonArray list;
    // The cards' whole records, as a test shows them.
    for (const QJsonObject &card : m_decks.cardRecords(box))
        if (d.open.contains(card.value(QStringLiteral("card_ugid")).toString()))
            list.append(card);
    return ServerModel::okList(list);
}

TestAnswersPart::Response TestAnswersPart::received(const Call &call) const
{
    QJsonArray list;
    for (const Answer &a : deck(call.segment(0)).answers)
        list.append(QJsonObject{{QStringLiteral("card_ugid"), a.card}, {QStringLiteral("op"), a.op}, {QStringLiteral("account"), a.account}});
    return ServerModel::okList(list);
}

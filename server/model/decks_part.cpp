#include "server/model/decks_part.h"

#include <QJsonArray>

DecksPart::DecksPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), [this](const ServerModel::Call &c) { return list(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/list/archived"),
                [](const ServerModel::Call &) { return ServerModel::okList({}); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/card/list/*"), [this](const ServerModel::Call &c) { return cardList(c); });
}

void DecksPart::add(const QString &ugid, const QStringList &cards)
{
    QList<QJsonObject> records;
    for (const QString &card : cards)
        records.append(QJsonObject{{QStringLiteral("card_ugid"), card}, {QStringLiteral("box_ugid"), ugid}});
    auto lock = m_model.lock();
    m_decks.insert(ugid, Deck{QJsonObject{{QStringLiteral("box_ugid"), ugid}}, records});
}

void DecksPart::addDeck(const QJsonObject &box, const QList<QJsonObject> &cards)
{
    auto lock = m_model.lock();
    m_decks.insert(box.value(QStringLiteral("box_ugid")).toString(), Deck{box, cards});
}

bool DecksPart::contains(const QString &ugid) const
{
    auto lock = m_model.lock();
    return m_decks.contains(ugid);
}

std::optional<std::pair<QJsonObject, QList<QJsonObject>>> DecksPart::take(const QString &ugid)
{
    auto lock = m_model.lock();
    const auto found = m_decks.find(ugid);
    if (found == m_decks.end())
        return std::nullopt;
    auto taken = std::make_pair(found->record, found->cards);
    m_decks.erase(found);
    return taken;
}

QStringList DecksPart::cards(const QString &ugid) const
{
    auto lock = m_model.lock();
    QStringList out;
    for (const QJsonObject &card : m_decks.value(ugid).cards)
        out << card.value(QStringLiteral("card_ugid")).toString();
    return out;
}

void DecksPart::addListFields(ListFields fields)
{
    auto lock = m_model.lock();
    m_listFields.append(std::move(fields));
}

ServerModel::Response DecksPart::list(const ServerModel::Call &) const
{
    QJsonArray list;
    for (auto it = m_decks.cbegin(); it != m_decks.cend(); ++it) {
        QJsonObject entry = it->record;
        for (const ListFields &fields : m_listFields)
            fields(it.key(), entry);
        list.append(entry);
    }
    return ServerModel::okList(list);
}

ServerModel::Response DecksPart::cardList(const ServerModel::Call &call) const
{
    const auto found = m_decks.constFind(call.segment(0));
    if (found == m_decks.cend())
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    QJsonArray cards;
    for (const QJsonObject &card : found->cards)
        cards.append(card);
    return ServerModel::ok(QJsonObject{{QStringLiteral("cardsList"), cards}});
}

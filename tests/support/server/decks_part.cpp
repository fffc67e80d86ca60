/*
 * Keeps the decks by id and serves them as a list, which other parts can extend through callbacks.
 * The methods tests call take the model's lock themselves, while the route handler takes none.
 */
#include "support/server/decks_part.h"

#include <QJsonArray>

DecksPart::DecksPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), [this](const ServerModel::Call &c) { return list(c); });
}

void DecksPart::add(const QString &ugid, const QStringList &cards)
{
    auto lock = m_model.lock();
    m_cards.insert(ugid, cards);
}

bool DecksPart::contains(const QString &ugid) const
{
    auto lock = m_model.lock();
    return m_cards.contains(ugid);
}

QStringList DecksPart::cards(const QString &ugid) const
{
    auto lock = m_model.lock();
    // An unknown deck gives an empty list, the same as a deck without cards; contains() tells them
    // apart.
    return m_cards.value(ugid);
}

void DecksPart::addListFields(ListFields fields)
{
    auto lock = m_model.lock();
    m_listFields.append(std::move(fields));
}

ServerModel::Response DecksPart::list(const ServerModel::Call &) const
{
    QJsonArray list;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        QJsonObject entry{{QStringLiteral("box_ugid"), it.key()}};
        // Callbacks run in the order they were added, so a later one can overwrite an earlier
        // one's field.
        for (const ListFields &fields : m_listFields)
            fields(it.key(), entry);
        list.append(entry);
    }
    return ServerModel::okList(list);
}

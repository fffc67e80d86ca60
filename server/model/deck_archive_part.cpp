#include "server/model/deck_archive_part.h"

#include "server/model/decks_part.h"

DeckArchivePart::DeckArchivePart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box/archive"), [this](const ServerModel::Call &c) { return archive(c); });
}

QStringList DeckArchivePart::archived() const
{
    auto lock = m_model.lock();
    QStringList out;
    for (const Archived &deck : m_archived)
        out << deck.record.value(QStringLiteral("box_ugid")).toString();
    return out;
}

ServerModel::Response DeckArchivePart::archive(const ServerModel::Call &call)
{
    const QJsonValue ugid = call.json().value(QStringLiteral("boxUgid"));
    if (!ugid.isString() || ugid.toString().isEmpty())
        return ServerModel::refused(400, QStringLiteral("boxUgid is required"));
    auto lock = m_model.lock();
    auto taken = m_model.use<DecksPart>().take(ugid.toString());
    if (!taken)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    m_archived.append(Archived{taken->first, taken->second});
    // So the archived list shows it, as the server's own list would.
    m_model.use<DecksPart>().addArchivedDeck(taken->first, taken->second);
    return ServerModel::ok(QJsonObject{{QStringLiteral("box_ugid"), ugid}}, QStringLiteral("Box archived"));
}

/*
 * Serves the archive, unarchive and delete routes by moving whole decks, record and cards
 * together, in and out of DecksPart. DecksPart holds the live and the archived decks that the list
 * routes read, while m_archived here keeps the order of archiving. A handler first takes the deck
 * out of DecksPart and touches m_archived only if that worked, so a refused request changes
 * nothing. The model's lock is held across those steps although DecksPart locks again inside them,
 * so one thread must be able to take it more than once.
 */
#include "server/model/deck_archive_part.h"

#include "server/model/decks_part.h"

DeckArchivePart::DeckArchivePart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box/archive"), [this](const ServerModel::Call &c) { return archive(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box/unarchive"), [this](const ServerModel::Call &c) { return unarchive(c); });
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/box"), [this](const ServerModel::Call &c) { return remove(c); });
}

QStringList DeckArchivePart::archived() const
{
    auto lock = m_model.lock();
    QStringList out;
    for (const Archived &deck : m_archived)
        out << deck.record.value(QStringLiteral("box_ugid")).toString();
    return out;
}

namespace {

// A missing, non-text or empty boxUgid all give none, so callers need a single check for their
// 400.
std::optional<QString> boxUgidOf(const ServerModel::Call &call)
{
    const QJsonValue ugid = call.json().value(QStringLiteral("boxUgid"));
    if (!ugid.isString() || ugid.toString().isEmpty())
        return std::nullopt;
    return ugid.toString();
}

} // namespace

ServerModel::Response DeckArchivePart::unarchive(const ServerModel::Call &call)
{
    const std::optional<QString> ugid = boxUgidOf(call);
    if (!ugid)
        return ServerModel::refused(400, QStringLiteral("boxUgid is required"));
    auto lock = m_model.lock();
    // From here the deck is in neither of DecksPart's lists, so no early return may come between
    // this and addDeck.
    auto taken = m_model.use<DecksPart>().takeArchived(*ugid);
    if (!taken)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    // Removes nothing for a deck that was put straight into DecksPart's archive; the request
    // succeeds all the same.
    m_archived.removeIf([&](const Archived &a) { return a.record.value(QStringLiteral("box_ugid")).toString() == *ugid; });
    m_model.use<DecksPart>().addDeck(taken->first, taken->second);
    return ServerModel::ok(QJsonObject{{QStringLiteral("box_ugid"), *ugid}}, QStringLiteral("Box unarchived"));
}

ServerModel::Response DeckArchivePart::remove(const ServerModel::Call &call)
{
    const std::optional<QString> ugid = boxUgidOf(call);
    if (!ugid)
        return ServerModel::refused(400, QStringLiteral("boxUgid is required"));
    auto lock = m_model.lock();
    DecksPart &decks = m_model.use<DecksPart>();
    // The archived decks are searched only when no live deck has this ugid.
    if (!decks.take(*ugid) && !decks.takeArchived(*ugid))
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    m_archived.removeIf([&](const Archived &a) { return a.record.value(QStringLiteral("box_ugid")).toString() == *ugid; });
    return ServerModel::ok(QJsonObject{{QStringLiteral("box_ugid"), *ugid}}, QStringLiteral("Box deleted"));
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

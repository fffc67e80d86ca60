/*
 * Deletes decks from DecksPart, live or archived, and moves archived ones back to the live decks,
 * while m_deleted records which ugids went. Both handlers hold the model's lock from the first
 * look-up to the last change, so a deck on its way between the lists isn't seen missing from both.
 */
#include "server/model/deck_removal_part.h"

#include "server/model/decks_part.h"

namespace {

// Gives none unless boxUgid is a text with content, so a number or null ends in the same 400 as a
// missing field.
std::optional<QString> boxUgidOf(const ServerModel::Call &call)
{
    const QJsonValue ugid = call.json().value(QStringLiteral("boxUgid"));
    if (!ugid.isString() || ugid.toString().isEmpty())
        return std::nullopt;
    return ugid.toString();
}

} // namespace

DeckRemovalPart::DeckRemovalPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/box"), [this](const ServerModel::Call &c) { return remove(c); });
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/box/unarchive"),
                [this](const ServerModel::Call &c) { return unarchive(c); });
}

QStringList DeckRemovalPart::deleted() const
{
    auto lock = m_model.lock();
    return m_deleted;
}

ServerModel::Response DeckRemovalPart::remove(const ServerModel::Call &call)
{
    const std::optional<QString> ugid = boxUgidOf(call);
    if (!ugid)
        return ServerModel::refused(400, QStringLiteral("boxUgid is required"));
    auto lock = m_model.lock();
    DecksPart &decks = m_model.use<DecksPart>();
    // Both calls are made before either result is tested. Joined directly with ||, the second
    // would be skipped after a hit, and an archived deck with the same ugid would stay behind.
    const bool listed = decks.take(*ugid).has_value();
    const bool archived = decks.takeArchived(*ugid).has_value();
    if (!listed && !archived)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    // Reached only when something was removed. Repeats aren't filtered: a deck added again under
    // the same ugid and deleted again is listed twice.
    m_deleted.append(*ugid);
    return ServerModel::ok(QJsonObject{{QStringLiteral("box_ugid"), *ugid}}, QStringLiteral("Box deleted"));
}

ServerModel::Response DeckRemovalPart::unarchive(const ServerModel::Call &call)
{
    const std::optional<QString> ugid = boxUgidOf(call);
    if (!ugid)
        return ServerModel::refused(400, QStringLiteral("boxUgid is required"));
    auto lock = m_model.lock();
    DecksPart &decks = m_model.use<DecksPart>();
    auto taken = decks.takeArchived(*ugid);
    if (!taken)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    decks.addDeck(taken->first, taken->second);
    return ServerModel::ok(QJsonObject{{QStringLiteral("box_ugid"), *ugid}}, QStringLiteral("Box unarchived"));
}

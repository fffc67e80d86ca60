/*
 * Holds the decks, each a JSON record with its cards, in a live and an archived map keyed by
 * box_ugid, and serves the routes that read them. Other parts change decks through the methods
 * here, which take the model's lock themselves and may be called with it already held. Edits reach
 * live decks only, while look-ups through find also see archived ones. Counts in a record aren't
 * kept up by themselves: after cards change, recount has to be called. Functions given to
 * addListFields extend the replies without altering the stored records.
 */
#include "server/model/decks_part.h"

#include <QJsonArray>

#include <algorithm>

DecksPart::DecksPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), [this](const ServerModel::Call &c) { return list(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/list/archived"),
                [this](const ServerModel::Call &c) { return archivedList(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/card/list/*"), [this](const ServerModel::Call &c) { return cardList(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/box/*"), [this](const ServerModel::Call &c) { return oneDeck(c); });
}

// A card without a numeric position counts as being at 1, which covers the bare cards made by add.
int DecksPart::positionOf(const QJsonObject &card)
{
    const QJsonValue position = card.value(QStringLiteral("card_position"));
    return position.isDouble() ? position.toInt() : 1;
}

std::optional<QDateTime> DecksPart::nextTestOf(const QJsonObject &record)
{
    const QDateTime finished = QDateTime::fromString(record.value(QStringLiteral("time_last_finish")).toString(), Qt::ISODateWithMs);
    // A null or missing time_last_finish reads as an empty text and ends here, so a deck that was
    // never tested has no next test.
    if (!finished.isValid())
        return std::nullopt;
    // A number, or its text once the deck went through a store.
    const QJsonValue interval = record.value(QStringLiteral("test_time_interval"));
    // An absent interval, a text that isn't a number, and anything not above 0 all lead to 24
    // hours below.
    const int hours = interval.isString() ? interval.toString().toInt() : interval.toInt();
    // With an interval of 48 the result is 172800 seconds after the last finish. The product is
    // made in 64 bits, since above 596523 hours it would no longer fit an int.
    return finished.addSecs(qint64(hours > 0 ? hours : 24) * 3600);
}

// Builds a deck with only the ugids filled in, for callers that need no titles or positions. A
// live deck with the same ugid is replaced, cards included.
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
    // The key is read from the record, so box must carry its box_ugid. An existing live deck under
    // that ugid is replaced as a whole, not merged.
    m_decks.insert(box.value(QStringLiteral("box_ugid")).toString(), Deck{box, cards});
}

void DecksPart::addArchivedDeck(const QJsonObject &box, const QList<QJsonObject> &cards)
{
    auto lock = m_model.lock();
    m_archived.insert(box.value(QStringLiteral("box_ugid")).toString(), Deck{box, cards});
}

// Clears both maps and passes silently over an unknown ugid; take and takeArchived are the ones
// that report whether there was a deck.
void DecksPart::removeDeck(const QString &ugid)
{
    auto lock = m_model.lock();
    m_decks.remove(ugid);
    m_archived.remove(ugid);
}

bool DecksPart::contains(const QString &ugid) const
{
    auto lock = m_model.lock();
    return m_decks.contains(ugid);
}

// Runs edit on the stored record itself, with the lock held. The edit must leave box_ugid alone,
// because the map's key wouldn't follow it, and must not remove the deck whose record it is
// working on.
bool DecksPart::editDeck(const QString &ugid, const std::function<void(QJsonObject &record)> &edit)
{
    auto lock = m_model.lock();
    const auto found = m_decks.find(ugid);
    if (found == m_decks.end())
        return false;
    edit(found->record);
    return true;
}

std::optional<std::pair<QJsonObject, QList<QJsonObject>>> DecksPart::take(const QString &ugid)
{
    auto lock = m_model.lock();
    const auto found = m_decks.find(ugid);
    if (found == m_decks.end())
        return std::nullopt;
    // Copied before the erase, which makes found unusable. The caller then holds the only copy of
    // the deck and has to put it back somewhere if it is to survive.
    auto taken = std::make_pair(found->record, found->cards);
    m_decks.erase(found);
    return taken;
}

// The counterpart of take for archived decks. They are kept apart so that a caller says which list
// it means, and a live deck isn't taken by mistake.
std::optional<std::pair<QJsonObject, QList<QJsonObject>>> DecksPart::takeArchived(const QString &ugid)
{
    auto lock = m_model.lock();
    const auto found = m_archived.find(ugid);
    if (found == m_archived.end())
        return std::nullopt;
    auto taken = std::make_pair(found->record, found->cards);
    m_archived.erase(found);
    return taken;
}

QStringList DecksPart::cards(const QString &ugid) const
{
    auto lock = m_model.lock();
    QStringList out;
    if (const Deck *deck = find(ugid))
        for (const QJsonObject &card : deck->cards)
            out << card.value(QStringLiteral("card_ugid")).toString();
    return out;
}

QList<QJsonObject> DecksPart::cardRecords(const QString &ugid) const
{
    auto lock = m_model.lock();
    const Deck *deck = find(ugid);
    return deck ? deck->cards : QList<QJsonObject>();
}

// Finds cards of live decks only and edits the first match. A changed card_position doesn't reach
// the deck's sections until recount runs.
bool DecksPart::editCard(const QString &deck, const QString &card, const std::function<void(QJsonObject &record)> &edit)
{
    auto lock = m_model.lock();
    const auto found = m_decks.find(deck);
    if (found == m_decks.end())
        return false;
    for (QJsonObject &record : found->cards)
        if (record.value(QStringLiteral("card_ugid")).toString() == card) {
            edit(record);
            return true;
        }
    return false;
}

// Goes through the cards of every live deck, as there is no index from card to deck. A card in an
// archived deck gives none.
std::optional<QString> DecksPart::deckOfCard(const QString &cardUgid) const
{
    auto lock = m_model.lock();
    for (auto it = m_decks.cbegin(); it != m_decks.cend(); ++it)
        for (const QJsonObject &card : it->cards)
            if (card.value(QStringLiteral("card_ugid")).toString() == cardUgid)
                return it.key();
    return std::nullopt;
}

QJsonObject DecksPart::record(const QString &ugid) const
{
    auto lock = m_model.lock();
    const Deck *deck = find(ugid);
    return deck ? deck->record : QJsonObject();
}

void DecksPart::recount(const QString &ugid)
{
    auto lock = m_model.lock();
    auto found = m_decks.find(ugid);
    // Falls back to the archived decks by assigning found inside the condition, so below it points
    // to the deck in whichever map has it.
    if (found == m_decks.end() && (found = m_archived.find(ugid)) == m_archived.end())
        return;
    // Indexed by position itself, so slot 0 stays unused and kTopPosition needs one more slot than
    // its value.
    int perLevel[kTopPosition + 1] = {};
    // Positions above kTopPosition count in the top section, and those below 1 in none, though the
    // total still includes them. Cards at 1, 1 and 2 give section_one 2, section_2 1 and a total
    // of 3.
    for (const QJsonObject &card : found->cards)
        if (const int position = positionOf(card); position >= 1)
            ++perLevel[std::min(position, kTopPosition)];
    // The first section's key is spelled as a word and the others carry digits, so the loop starts
    // at 2.
    QJsonObject sections{{QStringLiteral("section_one"), perLevel[1]}};
    for (int level = 2; level <= kTopPosition; ++level)
        sections.insert(QStringLiteral("section_%1").arg(level), perLevel[level]);
    found->record.insert(QStringLiteral("sections"), sections);
    found->record.insert(QStringLiteral("position_one_cards_count"), perLevel[1]);
    found->record.insert(QStringLiteral("total_cards_count"), int(found->cards.size()));
}

// The functions run in the order they were added, so a later one sees, and can overwrite, what
// earlier ones put into the entry.
void DecksPart::addListFields(ListFields fields)
{
    auto lock = m_model.lock();
    m_listFields.append(std::move(fields));
}

// A live deck wins over an archived one with the same ugid. The pointer leads into the map and
// holds only until that deck is removed, so callers copy what they need and don't keep it.
const DecksPart::Deck *DecksPart::find(const QString &ugid) const
{
    if (const auto found = m_decks.constFind(ugid); found != m_decks.cend())
        return &*found;
    if (const auto found = m_archived.constFind(ugid); found != m_archived.cend())
        return &*found;
    return nullptr;
}

ServerModel::Response DecksPart::list(const ServerModel::Call &) const
{
    QJsonArray list;
    for (auto it = m_decks.cbegin(); it != m_decks.cend(); ++it) {
        // A copy, so the added fields go into this reply only and are worked out afresh next time.
        QJsonObject entry = it->record;
        for (const ListFields &fields : m_listFields)
            fields(it.key(), entry);
        list.append(entry);
    }
    return ServerModel::okList(list);
}

ServerModel::Response DecksPart::archivedList(const ServerModel::Call &) const
{
    QJsonArray list;
    // Archived decks are listed as stored, without the added list fields.
    for (const Deck &deck : m_archived)
        list.append(deck.record);
    return ServerModel::okList(list);
}

ServerModel::Response DecksPart::cardList(const ServerModel::Call &call) const
{
    const Deck *deck = find(call.segment(0));
    if (!deck)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    QJsonArray cards;
    for (const QJsonObject &card : deck->cards)
        cards.append(card);
    return ServerModel::ok(QJsonObject{{QStringLiteral("cardsList"), cards}});
}

// One deck in the camelCase form of its own reply.
ServerModel::Response DecksPart::oneDeck(const ServerModel::Call &call) const
{
    // The route's wildcard also matches longer paths; without this, the first segment of abc/extra
    // would be answered as deck abc.
    if (!call.rest.isEmpty() && call.rest.contains(u'/'))
        return ServerModel::refused(404, QStringLiteral("Not found"));
    const Deck *deck = find(call.segment(0));
    if (!deck)
        return ServerModel::refused(404, QStringLiteral("Box not found!"));
    QJsonObject entry = deck->record;
    // Applied here for archived decks too, since find may have returned one.
    for (const ListFields &fields : m_listFields)
        fields(call.segment(0), entry);
    // A field the entry lacks is left out of the object instead of becoming null, because
    // QJsonObject doesn't store undefined values.
    const QJsonObject info{
        {QStringLiteral("boxUgid"), entry.value(QStringLiteral("box_ugid"))},
        {QStringLiteral("boxTitle"), entry.value(QStringLiteral("box_title"))},
        {QStringLiteral("boxImage"), entry.value(QStringLiteral("box_image"))},
        {QStringLiteral("timeLastFinish"), entry.value(QStringLiteral("time_last_finish"))},
        {QStringLiteral("boxTestPositions"), entry.value(QStringLiteral("test_positions"))},
        {QStringLiteral("boxTheme"), entry.value(QStringLiteral("box_theme"))},
    };
    // An entry without boxStatus still gives an empty object, so the key is present in each
    // successful reply.
    QJsonObject data{{QStringLiteral("boxInfo"), info},
                     {QStringLiteral("boxStatus"), entry.value(QStringLiteral("boxStatus")).toObject()}};
    // Sent only when the deck has an interval of its own; the 24 hours that nextTestOf falls back
    // to aren't reported.
    if (entry.contains(QStringLiteral("test_time_interval")))
        data.insert(QStringLiteral("boxTestTimeInterval"), entry.value(QStringLiteral("test_time_interval")));
    return ServerModel::ok(data);
}

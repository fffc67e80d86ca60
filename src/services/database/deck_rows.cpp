/*
 * Maps deck and card records between JSON and table rows, driven by two field tables, kBox and
 * kCard. Column lists, row values, strict list reading and the way back from a row all walk the
 * same table, so one entry changes them together. The functions themselves hold no mapping logic:
 * they choose the table and pass on what the write needs.
 */
#include "services/database/deck_rows.h"

#include "models/json_read.h"
#include "models/record_fields.h"

namespace DeckRows {

namespace {

using namespace RecordFields;

// The server's deck record and the columns of `box` and `archived_box`, in column order.
const Field<QJsonObject> kBoxFields[] = {
    strict(key<Rules::AsStored>("id", "id"), Strict::presentKey),
    strict(key<Rules::TextOrJson>("box_ugid", "box_ugid"), Strict::key),
    strict(key<Rules::TextOrJson>("ugid", "ugid"), Strict::scalar),
    strict(key<Rules::TextOrJson>("box_title", "box_title"), Strict::scalar),
    strict(key<Rules::TextOrJson>("box_theme", "box_theme"), Strict::scalar),
    strict(key<Rules::TextOrJson>("box_image", "box_image"), Strict::scalar),
    strict(key<Rules::TextOrJson>("time_created", "time_created"), Strict::scalar),
    strict(key<Rules::TextOrJson>("time_last_finish", "time_last_finish"), Strict::scalar),
    strict(key<Rules::TextOrJson>("last_update", "last_update"), Strict::scalar),
    key<Rules::JsonList>("test_positions", "test_positions"),
    strict(key<Rules::TextOrJson>("test_time_interval", "test_time_interval"), Strict::scalar),
    key<Rules::LenientInteger>("position_one_cards_count", "position_one_cards_count"),
    key<Rules::LenientInteger>("total_cards_count", "total_cards_count"),
    key<Rules::JsonMap>("sections", "sections"),
    key<Rules::JsonMap>("boxStatus", "box_status"),
    strict(key<Rules::OptionalTextOrJson>("folder_ugid", "folder_ugid"), Strict::scalar),
};
// Points at the array above, which must therefore stay defined before it. The deck functions here
// use this one table, so its entries have to suit `archived_box` as well as `box`.
const Table<QJsonObject> kBox{QLatin1String("box"), kBoxFields};

// The server's card record and the columns of `card`: the deck is the one the card is saved
// under, and the row is stamped with the time of the write. The sides are JSON texts.
const Field<QJsonObject> kCardFields[] = {
    strict(key<Rules::TextOrJson>("card_ugid", "card_ugid"), Strict::key),
    key<Rules::TextOrJson>("box_ugid", "box_ugid", Source::owner),
    strict(key<Rules::TextOrJson>("card_top", "card_top"), Strict::text),
    strict(key<Rules::TextOrJson>("card_bottom", "card_bottom"), Strict::text),
    key<Rules::LenientInteger>("card_position", "card_position"),
    key<Rules::LenientInteger>("test_failed_counter", "test_failed_counter"),
    strict(key<Rules::TextOrJson>("last_seen", "last_seen", Source::recordElseNow), Strict::scalar),
    key<Rules::LenientInteger>("carry_temp", "carry_temp"),
    key<Rules::LenientInteger>("is_removed", "is_removed"),
    key<Rules::TextOrJson>("last_update", "last_update", Source::now),
    key<Rules::TextList>("cardColor", "card_color"),
};
// A change to these entries also reaches readers that take the table through cardTable().
const Table<QJsonObject> kCard{QLatin1String("card"), kCardFields};

} // namespace

qint64 _safeParseInt(const QJsonValue &value)
{
    return JsonRead::integer(value);
}

// Applies the rule that count columns such as `total_cards_count` use, so a single value and a
// whole row read alike. The empty Where is passed because there is no table or column to name.
qint64 _safeParseInt(const QVariant &stored)
{
    qint64 n = 0;
    Rules::LenientInteger::fromColumn(n, stored, Where{});
    return n;
}

QJsonValue _safeParseJson(const QVariant &stored, const QJsonValue &fallback)
{
    return Rules::storedJson(stored, fallback);
}

const QStringList &boxColumns()
{
    // Built once, on the first call, and shared afterwards; callers may keep the reference for the
    // life of the program.
    static const QStringList columns = RecordFields::columns(kBox);
    return columns;
}

const QStringList &cardColumns()
{
    static const QStringList columns = RecordFields::columns(kCard);
    return columns;
}

// The values come in the order of boxColumns(), so the two can go to a RowWriter together. No
// write context is needed, since no deck field takes its value from the owner or the clock.
QVariantList _boxRow(const QJsonObject &box)
{
    return rowValues(kBox, box);
}

// The context supplies what the record does not: `boxUgid` for the field marked Source::owner, and
// `now` for `last_update` and for a `last_seen` the record lacks.
QVariantList _cardRow(const QString &boxUgid, const QJsonObject &card, const QString &now)
{
    return rowValues(kCard, card, WriteContext{boxUgid, now});
}

// `box_ugid` is the field marked Strict::key, so it decides which records count as duplicates; for
// cards it is `card_ugid`.
QList<QJsonObject> strictBoxes(const QJsonArray &list, const QString &tag)
{
    return strictRecords(kBox, list, tag, QStringLiteral("deck record"));
}

QList<QJsonObject> strictCards(const QJsonArray &list, const QString &tag)
{
    return strictRecords(kCard, list, tag, QStringLiteral("card record"));
}

QJsonObject boxFromRow(const DbRow &row)
{
    return fromRow(kBox, row);
}

QJsonObject cardFromRow(const DbRow &row)
{
    return fromRow(kCard, row);
}

const RecordFields::Table<QJsonObject> &cardTable()
{
    return kCard;
}

// Goes through the same rule as the `cardColor` field, so a colour update on its own stores the
// same form as a full card write.
QVariant colorColumn(const QStringList &colors)
{
    return Rules::TextList::toColumn(QJsonArray::fromStringList(colors));
}

} // namespace DeckRows

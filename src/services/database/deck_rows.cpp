#include "services/database/deck_rows.h"

#include "models/json_read.h"
#include "models/record_fields.h"

namespace DeckRows {

namespace {

using namespace RecordFields;

// The server's deck record and the columns of `box` and `archived_box`, in column order.
const Field<QJsonObject> kBoxFields[] = {
    key<Rules::AsStored>("id", "id"),
    key<Rules::TextOrJson>("box_ugid", "box_ugid"),
    key<Rules::TextOrJson>("ugid", "ugid"),
    key<Rules::TextOrJson>("box_title", "box_title"),
    key<Rules::TextOrJson>("box_theme", "box_theme"),
    key<Rules::TextOrJson>("box_image", "box_image"),
    key<Rules::TextOrJson>("time_created", "time_created"),
    key<Rules::TextOrJson>("time_last_finish", "time_last_finish"),
    key<Rules::TextOrJson>("last_update", "last_update"),
    key<Rules::JsonList>("test_positions", "test_positions"),
    key<Rules::TextOrJson>("test_time_interval", "test_time_interval"),
    key<Rules::LenientInteger>("position_one_cards_count", "position_one_cards_count"),
    key<Rules::LenientInteger>("total_cards_count", "total_cards_count"),
    key<Rules::JsonMap>("sections", "sections"),
    key<Rules::JsonMap>("boxStatus", "box_status"),
    key<Rules::OptionalTextOrJson>("folder_ugid", "folder_ugid"),
};
const Table<QJsonObject> kBox{QLatin1String("box"), kBoxFields};

// The server's card record and the columns of `card`: the deck is the one the card is saved
// under, and the row is stamped with the time of the write.
const Field<QJsonObject> kCardFields[] = {
    key<Rules::TextOrJson>("card_ugid", "card_ugid"),
    key<Rules::TextOrJson>("box_ugid", "box_ugid", Source::owner),
    key<Rules::TextOrJson>("card_top", "card_top"),
    key<Rules::TextOrJson>("card_bottom", "card_bottom"),
    key<Rules::LenientInteger>("card_position", "card_position"),
    key<Rules::LenientInteger>("test_failed_counter", "test_failed_counter"),
    key<Rules::TextOrJson>("last_seen", "last_seen", Source::recordElseNow),
    key<Rules::LenientInteger>("carry_temp", "carry_temp"),
    key<Rules::LenientInteger>("is_removed", "is_removed"),
    key<Rules::TextOrJson>("last_update", "last_update", Source::now),
    key<Rules::TextList>("cardColor", "card_color"),
};
const Table<QJsonObject> kCard{QLatin1String("card"), kCardFields};

} // namespace

qint64 _safeParseInt(const QJsonValue &value)
{
    return JsonRead::integer(value);
}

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
    static const QStringList columns = RecordFields::columns(kBox);
    return columns;
}

const QStringList &cardColumns()
{
    static const QStringList columns = RecordFields::columns(kCard);
    return columns;
}

QVariantList _boxRow(const QJsonObject &box)
{
    return rowValues(kBox, box);
}

QVariantList _cardRow(const QString &boxUgid, const QJsonObject &card, const QString &now)
{
    return rowValues(kCard, card, WriteContext{boxUgid, now});
}

QJsonObject boxFromRow(const DbRow &row)
{
    return fromRow(kBox, row);
}

QJsonObject cardFromRow(const DbRow &row)
{
    return fromRow(kCard, row);
}

QVariant colorColumn(const QStringList &colors)
{
    return Rules::TextList::toColumn(QJsonArray::fromStringList(colors));
}

} // namespace DeckRows

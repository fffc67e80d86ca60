#pragma once

#include "models/db_row.h"
#include "models/record_fields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The tolerant mappings between the server's deck and card records and the rows of `box`,
// `archived_box` and `card`: missing or odd values become empty texts, zeros, empty lists or
// empty objects, never a failure. Both walk the records' field tables (models/record_fields.h).
namespace DeckRows {

// An integer, or 0 for anything that is not one (texts of integers count). A JSON number
// with an integral value counts as an integer.
qint64 _safeParseInt(const QJsonValue &value);
qint64 _safeParseInt(const QVariant &stored);
// A stored JSON column: absent → fallback; a value that is not text → itself; text → its
// decoded value, or the fallback when it is not JSON.
QJsonValue _safeParseJson(const QVariant &stored, const QJsonValue &fallback);

// The columns of a deck row and of a card row, in the order the values below come.
const QStringList &boxColumns();
const QStringList &cardColumns();

QVariantList _boxRow(const QJsonObject &box);
QVariantList _cardRow(const QString &boxUgid, const QJsonObject &card, const QString &now);

// The deck and card records of a server list that read strictly (RecordFields::strictRecords):
// each is one whose key is a non-empty text not seen earlier in the list, whose `id`, when
// there is one, is a whole number in 64-bit range, and whose texts and sides are no lists or maps.
QList<QJsonObject> strictBoxes(const QJsonArray &list, const QString &tag);
QList<QJsonObject> strictCards(const QJsonArray &list, const QString &tag);

QJsonObject boxFromRow(const DbRow &row);
QJsonObject cardFromRow(const DbRow &row);
// The card record's field table, for readers that walk the rows themselves.
const RecordFields::Table<QJsonObject> &cardTable();

// The `card_color` text of a list of colour tags: NULL when the list is empty.
QVariant colorColumn(const QStringList &colors);

} // namespace DeckRows

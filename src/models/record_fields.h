#pragma once

#include "models/db_row.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVarLengthArray>

#include <limits>
#include <optional>
#include <span>
#include <type_traits>

// The one mapping between records, server JSON and local rows. Each record has one table of
// fields (its field, JSON key, column and rule); the readers and writers at the end of this
// file walk such a table, and each rule below is the only place its reading is written.
//
// A record is either a struct (a cloud file, a note, a queued answer) whose fields are its
// members, or a JSON object with the server's keys (a deck, a card) whose fields are its keys.
//
// Every rule is tolerant unless its name says otherwise: a missing or odd value leaves the
// record's default. The required rules raise StorageException and so fail the whole read.
namespace RecordFields {

enum class Kind {
    text,               // the value's text form; lists, maps and nothing leave the default
    textOrJson,         // like text, but lists and maps are kept as their JSON text
    optionalText,       // text, none when absent or NULL
    optionalTextOrJson, // optionalText, but lists and maps are kept as their JSON text
    requiredText,       // the column must hold text
    strictOptionalText, // NULL or text, nothing else
    integer,            // the integral rule from JSON; the column must be NULL (0) or INTEGER
    requiredInteger,    // the column must be INTEGER
    lenientInteger,     // the integral rule both ways: a whole REAL or an integer's text count
    storedInteger,      // the column as SQLite's value converts, NULL 0
    optionalInteger,    // storedInteger, none when NULL
    flag,               // 1 or 0; only the INTEGER 1 reads as set
    time,               // ISO-8601 text; none when absent or unreadable
    jsonList,           // a JSON value kept as its text; an empty list when absent or unreadable
    jsonMap,            // the same with an empty object
    jsonObject,         // an object as JSON text, NULL when empty; stored text must be an object
    requiredJsonObject, // the column must hold the JSON text of an object
    textList,           // a list as JSON text, NULL when empty; reads back only a list of texts
    asStored,           // the integral rule on the way in (NULL when absent); read back exactly as stored
};

// Where a written value comes from, for records that are JSON objects.
enum class Source {
    record,        // the record's own key
    owner,         // the key of the record that holds this one (a card's deck)
    now,           // the time of the write
    recordElseNow, // the record's key; the time of the write when it has none
};

// What a write knows besides the record.
struct WriteContext {
    QString owner;
    QString now;
};

// Names a failure: "<table>.<column>" or the column alone.
struct Where {
    QLatin1String table;
    QLatin1String column;
};

// What the strict reader of server records asks of a field besides its rule. Whatever it
// lets through is read by the rule as before.
enum class Strict {
    tolerant,   // anything; the rule decides
    key,        // a non-empty JSON text (an integer for integer rules); no two records share it
    presentKey, // absent or null, or else a key
    text,       // absent, null or a JSON text
    scalar,     // absent, null, a text, a number or true/false; never a list or a map
};

// What the readers know of one field. Integer rules also hold their value to [min, max]: a
// whole JSON number outside it (2^63, 1e308) is refused, never read as 0.
template<typename Record>
struct Field {
    const char *name;      // the record's field it maps
    QLatin1String json;    // its JSON key; empty when the record is not read from JSON
    QLatin1String column;  // its column; empty when it is not stored
    Kind kind;             // its rule, as a value a reader can ask about
    Source source = Source::record;
    void (*readJson)(Record &, const Field &, const QJsonValue &) = nullptr;
    void (*readColumn)(Record &, const Field &, const QVariant &, const Where &) = nullptr;
    QVariant (*writeColumn)(const Record &, const Field &, const WriteContext &) = nullptr;
    Strict strict = Strict::tolerant;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
};

// The field with what the strict reader asks of it.
template<typename Record>
Field<Record> strict(Field<Record> f, Strict check)
{
    f.strict = check;
    return f;
}

template<typename Record>
Field<Record> inRange(Field<Record> f, qint64 min, qint64 max)
{
    f.min = min;
    f.max = max;
    return f;
}

template<typename Record>
struct Table {
    QLatin1String name; // the local table the rows belong to
    std::span<const Field<Record>> fields;
};

// The rules. Each one reads into the value the record already holds (its default) and leaves
// it where the rule says a value is missing.
namespace Rules {

bool isNull(const QVariant &stored);
// A stored JSON value: NULL → the fallback; a value that is not text → itself; text → its
// decoded value, or the fallback when it is not JSON.
QJsonValue storedJson(const QVariant &stored, const QJsonValue &fallback);

struct Text {
    using Value = QString;
    static constexpr Kind kind = Kind::text;
    static void fromJson(QString &out, const QJsonValue &value);
    static void fromColumn(QString &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const QString &value) { return value; }
    static QJsonValue toJson(const QString &value) { return value; }
};

struct TextOrJson : Text {
    static constexpr Kind kind = Kind::textOrJson;
    static void fromJson(QString &out, const QJsonValue &value);
};

struct RequiredText : Text {
    static constexpr Kind kind = Kind::requiredText;
    static void fromColumn(QString &out, const QVariant &stored, const Where &where);
};

struct OptionalText {
    using Value = std::optional<QString>;
    static constexpr Kind kind = Kind::optionalText;
    static void fromJson(Value &out, const QJsonValue &value);
    static void fromColumn(Value &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const Value &value);
    static QJsonValue toJson(const Value &value);
};

struct OptionalTextOrJson : OptionalText {
    static constexpr Kind kind = Kind::optionalTextOrJson;
    static void fromJson(Value &out, const QJsonValue &value);
};

struct StrictOptionalText : OptionalText {
    static constexpr Kind kind = Kind::strictOptionalText;
    static void fromColumn(Value &out, const QVariant &stored, const Where &where);
};

struct Integer {
    using Value = qint64;
    static constexpr Kind kind = Kind::integer;
    static void fromJson(qint64 &out, const QJsonValue &value);
    static void fromColumn(qint64 &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(qint64 value) { return value; }
    static QJsonValue toJson(qint64 value) { return value; }
};

// Integer, but a text is read as an integer literal (white space, a sign, "0x" and hexadecimal).
struct LiteralInteger : Integer {
    static void fromJson(qint64 &out, const QJsonValue &value);
};

struct RequiredInteger : Integer {
    static constexpr Kind kind = Kind::requiredInteger;
    static void fromColumn(qint64 &out, const QVariant &stored, const Where &where);
};

struct LenientInteger : Integer {
    static constexpr Kind kind = Kind::lenientInteger;
    static void fromColumn(qint64 &out, const QVariant &stored, const Where &where);
};

template<typename Number = qint64>
struct StoredInteger {
    using Value = Number;
    static constexpr Kind kind = Kind::storedInteger;
    static void fromColumn(Number &out, const QVariant &stored, const Where &)
    {
        out = isNull(stored) ? 0 : static_cast<Number>(stored.toLongLong());
    }
    static QVariant toColumn(Number value) { return value; }
};

struct OptionalInteger {
    using Value = std::optional<qint64>;
    static constexpr Kind kind = Kind::optionalInteger;
    static void fromColumn(Value &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const Value &value) { return value ? QVariant(*value) : QVariant(); }
};

struct Flag {
    using Value = bool;
    static constexpr Kind kind = Kind::flag;
    static void fromColumn(bool &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(bool value) { return value ? 1 : 0; }
};

struct Time {
    using Value = std::optional<QDateTime>;
    static constexpr Kind kind = Kind::time;
    static void fromJson(Value &out, const QJsonValue &value);
    static void fromColumn(Value &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const Value &value);
};

struct JsonList {
    using Value = QJsonValue;
    static constexpr Kind kind = Kind::jsonList;
    static QJsonValue empty() { return QJsonArray(); }
    static void fromJson(QJsonValue &out, const QJsonValue &value);
    static void fromColumn(QJsonValue &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const QJsonValue &value);
    static QJsonValue toJson(const QJsonValue &value) { return value; }
};

struct JsonMap : JsonList {
    static constexpr Kind kind = Kind::jsonMap;
    static QJsonValue empty() { return QJsonObject(); }
    static void fromJson(QJsonValue &out, const QJsonValue &value);
    static void fromColumn(QJsonValue &out, const QVariant &stored, const Where &where);
};

struct JsonObject {
    using Value = QJsonObject;
    static constexpr Kind kind = Kind::jsonObject;
    static void fromColumn(QJsonObject &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const QJsonObject &value);
};

struct RequiredJsonObject : JsonObject {
    static constexpr Kind kind = Kind::requiredJsonObject;
    static void fromColumn(QJsonObject &out, const QVariant &stored, const Where &where);
};

struct TextList {
    using Value = QJsonArray;
    static constexpr Kind kind = Kind::textList;
    static void fromJson(QJsonArray &out, const QJsonValue &value);
    static void fromColumn(QJsonArray &out, const QVariant &stored, const Where &where);
    static QVariant toColumn(const QJsonArray &value);
    static QJsonValue toJson(const QJsonArray &value) { return value; }
};

struct AsStored {
    using Value = QVariant;
    static constexpr Kind kind = Kind::asStored;
    static void fromJson(QVariant &out, const QJsonValue &value);
    static void fromColumn(QVariant &out, const QVariant &stored, const Where &) { out = stored; }
    static QVariant toColumn(const QVariant &value) { return value; }
    static QJsonValue toJson(const QVariant &value) { return QJsonValue::fromVariant(value); }
};

} // namespace Rules

namespace Detail {

template<typename T>
struct MemberOf;
template<typename R, typename V>
struct MemberOf<V R::*> {
    using Record = R;
    using Value = V;
};

template<typename Rule>
typename Rule::Value emptyValue()
{
    if constexpr (requires { Rule::empty(); })
        return Rule::empty();
    else
        return typename Rule::Value{};
}

inline QLatin1String latin1(const char *text)
{
    return text ? QLatin1String(text) : QLatin1String();
}

} // namespace Detail

// A field of a struct record: `field<Rules::Text, &CloudFile::fileUgid>("fileUgid", "file_ugid", "file_ugid")`.
// A null JSON key or column leaves that side out.
template<typename Rule, auto Member>
Field<typename Detail::MemberOf<decltype(Member)>::Record> field(const char *name, const char *json, const char *column)
{
    using Record = typename Detail::MemberOf<decltype(Member)>::Record;
    static_assert(std::is_same_v<typename Detail::MemberOf<decltype(Member)>::Value, typename Rule::Value>,
                  "the rule reads another type than the member holds");
    Field<Record> f{name, Detail::latin1(json), Detail::latin1(column), Rule::kind};
    // Rules for columns only (a queued answer's) have no JSON side.
    if constexpr (requires(typename Rule::Value &v, const QJsonValue &j) { Rule::fromJson(v, j); })
        f.readJson = [](Record &r, const Field<Record> &, const QJsonValue &v) { Rule::fromJson(r.*Member, v); };
    f.readColumn = [](Record &r, const Field<Record> &, const QVariant &c, const Where &w) {
        Rule::fromColumn(r.*Member, c, w);
    };
    f.writeColumn = [](const Record &r, const Field<Record> &, const WriteContext &) { return Rule::toColumn(r.*Member); };
    return f;
}

// A field of a JSON-object record under `key`, stored in `column`.
template<typename Rule>
Field<QJsonObject> key(const char *key, const char *column, Source source = Source::record)
{
    using Value = typename Rule::Value;
    Field<QJsonObject> f{key, QLatin1String(key), QLatin1String(column), Rule::kind, source};
    f.readColumn = [](QJsonObject &r, const Field<QJsonObject> &self, const QVariant &c, const Where &w) {
        Value value = Detail::emptyValue<Rule>();
        Rule::fromColumn(value, c, w);
        r.insert(self.json, Rule::toJson(value));
    };
    f.writeColumn = [](const QJsonObject &r, const Field<QJsonObject> &self, const WriteContext &context) -> QVariant {
        Value value = Detail::emptyValue<Rule>();
        switch (self.source) {
        case Source::owner:
        case Source::now: {
            const QString &given = self.source == Source::owner ? context.owner : context.now;
            // A text rule reads a text as itself: no JSON value made for each row.
            if constexpr (std::is_same_v<Value, QString>) {
                if (!given.isNull()) {
                    value = given;
                    break;
                }
            }
            Rule::fromJson(value, QJsonValue(given));
            break;
        }
        case Source::recordElseNow:
            if constexpr (std::is_same_v<Value, QString>)
                value = context.now;
            Rule::fromJson(value, r.value(self.json));
            break;
        case Source::record:
            Rule::fromJson(value, r.value(self.json));
            break;
        }
        return Rule::toColumn(value);
    };
    return f;
}

// The readers and writers.

template<typename Record>
QStringList columns(const Table<Record> &table)
{
    QStringList out;
    for (const Field<Record> &f : table.fields)
        if (!f.column.isEmpty())
            out << QString(f.column);
    return out;
}

// A record read from server JSON; keys it lacks keep the record's defaults.
template<typename Record>
Record fromJson(const Table<Record> &table, const QJsonObject &json)
{
    Record record{};
    for (const Field<Record> &f : table.fields)
        if (!f.json.isEmpty() && f.readJson)
            f.readJson(record, f, json.value(f.json));
    return record;
}

// A record read from a row; raises StorageException where a required rule is broken.
template<typename Record>
Record fromRow(const Table<Record> &table, const DbRow &row)
{
    Record record{};
    for (const Field<Record> &f : table.fields)
        if (!f.column.isEmpty())
            f.readColumn(record, f, row.value(QString(f.column)), Where{table.name, f.column});
    return record;
}

namespace Detail {

// Why a field's JSON value breaks what the strict reader asks; none when it does not.
std::optional<QString> refusalOf(Kind kind, Strict strict, qint64 min, qint64 max, const QJsonValue &value);
// The text a key value is told apart by (an integer key's digits).
QString keyText(Kind kind, const QJsonValue &value);
bool isKey(Strict strict);
void logSkipped(const QString &tag, const QString &what, qsizetype index, const QString &why);

// The JSON value of each field of a record, in the table's order: each key is looked up once
// for all the checks that read it, which a reply of thousands of cards makes worth it.
using Values = QVarLengthArray<QJsonValue, 24>;

template<typename Record>
Values valuesOf(const Table<Record> &table, const QJsonObject &json)
{
    Values values;
    values.reserve(qsizetype(table.fields.size()));
    for (const Field<Record> &f : table.fields)
        values.append(f.json.isEmpty() ? QJsonValue(QJsonValue::Undefined) : json.value(f.json));
    return values;
}

// Why a server record, given its values, cannot be read strictly ("box_ugid is empty"); none
// when it can.
template<typename Record>
std::optional<QString> refusalOfValues(const Table<Record> &table, const Values &values)
{
    for (size_t k = 0; k < table.fields.size(); ++k) {
        const Field<Record> &f = table.fields[k];
        if (f.json.isEmpty())
            continue;
        if (std::optional<QString> why = refusalOf(f.kind, f.strict, f.min, f.max, values[qsizetype(k)]))
            return QString(f.json) + QLatin1Char(' ') + *why;
    }
    return std::nullopt;
}

} // namespace Detail

// The records of one server reply that read strictly, in the reply's order. A record that is
// not an object, that breaks its table, or that repeats a key an earlier record of the reply
// holds is left out with a line under `tag`; the rest are kept.
template<typename Record>
QList<QJsonObject> strictRecords(const Table<Record> &table, const QJsonArray &list, const QString &tag,
                                 const QString &what)
{
    QList<QJsonObject> out;
    out.reserve(list.size());
    // The key texts of the records kept so far, one set per key field.
    QHash<QLatin1String, QSet<QString>> seen;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonValue item = list.at(i);
        if (!item.isObject()) {
            Detail::logSkipped(tag, what, i, QStringLiteral("is not a record"));
            continue;
        }
        const QJsonObject record = item.toObject();
        const Detail::Values values = Detail::valuesOf(table, record);
        std::optional<QString> why = Detail::refusalOfValues(table, values);
        // This record's key texts, kept once every key is known to be new.
        QVarLengthArray<std::pair<QLatin1String, QString>, 4> keys;
        for (size_t k = 0; !why && k < table.fields.size(); ++k) {
            const Field<Record> &f = table.fields[k];
            const QJsonValue &v = values[qsizetype(k)];
            if (f.json.isEmpty() || !Detail::isKey(f.strict) || v.isNull() || v.isUndefined())
                continue;
            QString text = Detail::keyText(f.kind, v);
            const auto known = seen.constFind(f.json);
            if (known != seen.constEnd() && known->contains(text))
                why = QString(f.json) + QStringLiteral(" repeats an earlier record's");
            else
                keys.append({f.json, std::move(text)});
        }
        if (why) {
            Detail::logSkipped(tag, what, i, *why);
            continue;
        }
        for (auto &[json, text] : keys)
            seen[json].insert(std::move(text));
        out.append(record);
    }
    return out;
}

// strictRecords read into struct records.
template<typename Record>
QList<Record> strictFromJson(const Table<Record> &table, const QJsonArray &list, const QString &tag, const QString &what)
{
    QList<Record> out;
    for (const QJsonObject &json : strictRecords(table, list, tag, what))
        out.append(fromJson(table, json));
    return out;
}

// The row of a record, column to value.
template<typename Record>
DbRow toRow(const Table<Record> &table, const Record &record, const WriteContext &context = {})
{
    DbRow row;
    for (const Field<Record> &f : table.fields)
        if (!f.column.isEmpty())
            row.insert(QString(f.column), f.writeColumn(record, f, context));
    return row;
}

// The row's values in the order of columns(table), for the bulk writers.
template<typename Record>
QVariantList rowValues(const Table<Record> &table, const Record &record, const WriteContext &context = {})
{
    QVariantList values;
    values.reserve(qsizetype(table.fields.size()));
    for (const Field<Record> &f : table.fields)
        if (!f.column.isEmpty())
            values.append(f.writeColumn(record, f, context));
    return values;
}

} // namespace RecordFields

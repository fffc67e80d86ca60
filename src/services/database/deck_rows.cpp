#include "services/database/deck_rows.h"

#include "models/json_read.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace DeckRows {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

bool isStoredNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

std::optional<qint64> integerText(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Decodes any JSON text, scalars included (Qt's document parser takes only lists and maps).
std::optional<QJsonValue> decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

const QString kEmptyList = QStringLiteral("[]");
const QString kEmptyMap = QStringLiteral("{}");

// Looked up without building a QString for every key of every card.
QLatin1String key(const char *name)
{
    return QLatin1String(name);
}

} // namespace

std::optional<QString> textOf(const QJsonValue &value)
{
    if (value.isArray() || value.isObject())
        return jsonText(value);
    return JsonRead::textForm(value);
}

QString textOrEmpty(const QJsonValue &value)
{
    return textOf(value).value_or(QString());
}

QString jsonText(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

qint64 _safeParseInt(const QJsonValue &value)
{
    if (value.isDouble())
        return JsonRead::wholeValue(value.toDouble()).value_or(0);
    if (value.isString())
        return integerText(value.toString()).value_or(0);
    return 0;
}

qint64 _safeParseInt(const QVariant &stored)
{
    if (isStoredNull(stored))
        return 0;
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return stored.toLongLong();
    case QMetaType::Double:
        return JsonRead::wholeValue(stored.toDouble()).value_or(0);
    case QMetaType::QString:
        return integerText(stored.toString()).value_or(0);
    default:
        return 0;
    }
}

QJsonValue _safeParseJson(const QVariant &stored, const QJsonValue &fallback)
{
    if (isStoredNull(stored))
        return fallback;
    if (stored.typeId() != QMetaType::QString)
        return QJsonValue::fromVariant(stored);
    return decode(stored.toString()).value_or(fallback);
}

const QStringList &boxColumns()
{
    static const QStringList columns{
        QStringLiteral("id"), QStringLiteral("box_ugid"), QStringLiteral("ugid"), QStringLiteral("box_title"),
        QStringLiteral("box_theme"), QStringLiteral("box_image"), QStringLiteral("time_created"),
        QStringLiteral("time_last_finish"), QStringLiteral("last_update"), QStringLiteral("test_positions"),
        QStringLiteral("test_time_interval"), QStringLiteral("position_one_cards_count"),
        QStringLiteral("total_cards_count"), QStringLiteral("sections"), QStringLiteral("box_status"),
        QStringLiteral("folder_ugid"),
    };
    return columns;
}

const QStringList &cardColumns()
{
    static const QStringList columns{
        QStringLiteral("card_ugid"), QStringLiteral("box_ugid"), QStringLiteral("card_top"),
        QStringLiteral("card_bottom"), QStringLiteral("card_position"), QStringLiteral("test_failed_counter"),
        QStringLiteral("last_seen"), QStringLiteral("carry_temp"), QStringLiteral("is_removed"),
        QStringLiteral("last_update"), QStringLiteral("card_color"),
    };
    return columns;
}

QVariantList _boxRow(const QJsonObject &box)
{
    const auto json = [&](const char *name, const QString &fallback) {
        const QJsonValue v = box.value(key(name));
        return isAbsent(v) ? fallback : jsonText(v);
    };
    const std::optional<QString> folder = textOf(box.value(key("folder_ugid")));
    return {
        _safeParseInt(box.value(key("id"))),
        textOrEmpty(box.value(key("box_ugid"))),
        textOrEmpty(box.value(key("ugid"))),
        textOrEmpty(box.value(key("box_title"))),
        textOrEmpty(box.value(key("box_theme"))),
        textOrEmpty(box.value(key("box_image"))),
        textOrEmpty(box.value(key("time_created"))),
        textOrEmpty(box.value(key("time_last_finish"))),
        textOrEmpty(box.value(key("last_update"))),
        json("test_positions", kEmptyList),
        textOrEmpty(box.value(key("test_time_interval"))),
        _safeParseInt(box.value(key("position_one_cards_count"))),
        _safeParseInt(box.value(key("total_cards_count"))),
        json("sections", kEmptyMap),
        json("boxStatus", kEmptyMap),
        folder ? QVariant(*folder) : QVariant(),
    };
}

QVariant colorColumn(const QStringList &colors)
{
    if (colors.isEmpty())
        return QVariant();
    return jsonText(QJsonArray::fromStringList(colors));
}

QVariantList _cardRow(const QString &boxUgid, const QJsonObject &card, const QString &now)
{
    const QJsonValue color = card.value(key("cardColor"));
    QVariant colorText;
    if (color.isArray() && !color.toArray().isEmpty())
        colorText = jsonText(color);
    return {
        textOrEmpty(card.value(key("card_ugid"))),
        boxUgid,
        textOrEmpty(card.value(key("card_top"))),
        textOrEmpty(card.value(key("card_bottom"))),
        _safeParseInt(card.value(key("card_position"))),
        _safeParseInt(card.value(key("test_failed_counter"))),
        textOf(card.value(key("last_seen"))).value_or(now),
        _safeParseInt(card.value(key("carry_temp"))),
        _safeParseInt(card.value(key("is_removed"))),
        now,
        colorText,
    };
}

QJsonObject boxFromRow(const DbRow &row)
{
    QJsonObject box;
    box.insert(key("id"), QJsonValue::fromVariant(row.value(key("id"))));
    for (const char *name : {"box_ugid", "ugid", "box_title", "box_theme", "box_image", "time_created",
                             "time_last_finish", "last_update", "test_time_interval"})
        box.insert(key(name), DbRowRead::text(row, key(name)));
    box.insert(key("position_one_cards_count"), _safeParseInt(row.value(key("position_one_cards_count"))));
    box.insert(key("total_cards_count"), _safeParseInt(row.value(key("total_cards_count"))));
    box.insert(key("test_positions"), _safeParseJson(row.value(key("test_positions")), QJsonArray()));
    box.insert(key("sections"), _safeParseJson(row.value(key("sections")), QJsonObject()));
    box.insert(key("boxStatus"), _safeParseJson(row.value(key("box_status")), QJsonObject()));
    const std::optional<QString> folder = DbRowRead::optionalText(row, key("folder_ugid"));
    box.insert(key("folder_ugid"), folder ? QJsonValue(*folder) : QJsonValue(QJsonValue::Null));
    return box;
}

QJsonObject cardFromRow(const DbRow &row)
{
    QJsonObject card;
    for (const char *name : {"card_ugid", "box_ugid", "card_top", "card_bottom", "last_seen", "last_update"})
        card.insert(key(name), DbRowRead::text(row, key(name)));
    for (const char *name : {"card_position", "test_failed_counter", "carry_temp", "is_removed"})
        card.insert(key(name), _safeParseInt(row.value(key(name))));

    QJsonArray colors;
    const QVariant stored = row.value(key("card_color"));
    if (stored.typeId() == QMetaType::QString) {
        const std::optional<QJsonValue> decoded = decode(stored.toString());
        if (decoded && decoded->isArray()) {
            const QJsonArray list = decoded->toArray();
            const bool allTexts = std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); });
            if (allTexts)
                colors = list;
        }
    }
    card.insert(key("cardColor"), colors);
    return card;
}

} // namespace DeckRows

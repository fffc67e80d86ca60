/*
 * Reads single values out of a deck record and derives what a tile shows from them. The other
 * readers go through the lenient text and integer helpers, so a missing key gives an empty text or
 * 0 instead of an error. A record from the server passes through fromServer, which changes one key
 * at most.
 */
#include "features/decks/deck_record.h"

#include "models/json_read.h"
#include "services/database/deck_rows.h"

#include <QJsonArray>

namespace DeckRecord {

qint64 integer(const QJsonValue &value)
{
    return DeckRows::_safeParseInt(value);
}

QString text(const QJsonObject &deck, const char *key)
{
    return JsonRead::textOrEmpty(deck.value(QLatin1String(key)));
}

bool isComplete(const QJsonObject &deck)
{
    return !text(deck, "box_title").isEmpty() && !text(deck, "box_image").isEmpty() && !text(deck, "box_ugid").isEmpty();
}

double progress(const QJsonObject &sections, qint64 totalCards)
{
    if (totalCards == 0)
        return 0;
    // Section 1 adds nothing, so the loop starts at 2. With 10 cards, 4 in section_3 and 6 in
    // section_6, the sum is 2*4 + 5*6 = 38, and 38 / 50 * 100 gives 76.
    qint64 fifths = 0;
    for (int position = 2; position <= 6; ++position)
        fifths += (position - 1) * integer(sections.value(QStringLiteral("section_%1").arg(position)));
    return static_cast<double>(fifths) / (5.0 * static_cast<double>(totalCards)) * 100.0;
}

double progress(const QJsonObject &deck)
{
    return progress(deck.value(QStringLiteral("sections")).toObject(), integer(deck.value(QStringLiteral("total_cards_count"))));
}

QJsonObject fromServer(QJsonObject deck)
{
    const QString key = QStringLiteral("test_positions");
    const QJsonValue positions = deck.value(key);
    // A list, a null or a missing key is no string and passes through untouched.
    if (positions.isString()) {
        const std::optional<QJsonValue> decoded = JsonRead::decode(positions.toString());
        deck.insert(key, decoded && decoded->isArray() ? *decoded : QJsonValue(QJsonArray()));
    }
    return deck;
}

QColor levelColour(const QJsonObject &deck)
{
    const QString level = deck.value(QStringLiteral("boxStatus")).toObject().value(QStringLiteral("mainButtonLevel")).toString();
    if (level == QLatin1String("Continue"))
        return QColor(0xFFCC2644);
    if (level == QLatin1String("Study"))
        return QColor(0xFF389E7A);
    if (level == QLatin1String("Start"))
        return QColor(0xFFFFD700);
    if (level == QLatin1String("Update"))
        return QColor(0xFF4285F4);
    return {};
}

} // namespace DeckRecord

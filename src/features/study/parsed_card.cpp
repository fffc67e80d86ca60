/*
 * Turns a card record, whose two sides are JSON texts, into the fields a session draws. fromCard
 * decodes each side once and degrades to empty values instead of failing. The decoded back is kept
 * only when it carries choices, and the option accessors read from that copy on every call, so
 * they need no access to the record.
 */
#include "features/study/parsed_card.h"

#include "features/study/card_record.h"
#include "models/json_read.h"

#include <QJsonArray>

#include <limits>

namespace {

QString textOfSide(const std::optional<QJsonObject> &side)
{
    if (!side)
        return QString();
    return JsonRead::textForm(side->value(QStringLiteral("text"))).value_or(QString());
}

} // namespace

std::optional<QJsonObject> ParsedCard::_decode(const QJsonValue &value)
{
    // The type test comes first because toString() gives an empty text for a value that is not a
    // string, which would hide the difference.
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return JsonRead::objectOf(value.toString());
}

std::optional<QString> ParsedCard::_image(const std::optional<QJsonObject> &side)
{
    if (!side)
        return std::nullopt;
    const std::optional<QString> image = JsonRead::textForm(side->value(QStringLiteral("image")));
    if (!image || image->isEmpty())
        return std::nullopt;
    return image;
}

ParsedCard ParsedCard::fromCard(const QJsonObject &card)
{
    const std::optional<QJsonObject> front = _decode(card.value(CardRecord::kTop));
    const std::optional<QJsonObject> back = _decode(card.value(CardRecord::kBottom));
    ParsedCard parsed;
    parsed.frontText = textOfSide(front);
    parsed.frontImage = _image(front);
    parsed.backText = textOfSide(back);
    parsed.backImage = _image(back);
    if (back) {
        const QJsonValue options = back->value(QStringLiteral("options"));
        // An empty list leaves optionsSide unset, so the card counts as plain and still shows its
        // back text.
        if (options.isArray() && !options.toArray().isEmpty())
            parsed.optionsSide = back;
    }
    return parsed;
}

QStringList ParsedCard::options() const
{
    QStringList out;
    if (!optionsSide)
        return out;
    for (const QJsonValue &choice : optionsSide->value(QStringLiteral("options")).toArray())
        out << (choice.isString() ? choice.toString() : JsonRead::jsonText(choice));
    return out;
}

int ParsedCard::correctOption() const
{
    if (!optionsSide)
        return 1;
    // The range check comes before the narrowing cast: 3.0 gives 3, while 5000000000 is whole but
    // does not fit an int and falls back to 1.
    const QJsonValue v = optionsSide->value(QStringLiteral("correct_option"));
    if (!v.isDouble())
        return 1;
    const std::optional<qint64> whole = JsonRead::wholeValue(v.toDouble());
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return 1;
    return static_cast<int>(*whole);
}

QString ParsedCard::explanation() const
{
    return optionsSide ? textOfSide(optionsSide) : QString();
}

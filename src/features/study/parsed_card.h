#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The parsed view of one card record the session renders from. Each side is a JSON text with
// "text" and "image"; a back whose "options" is a non-empty list makes an options card.
struct ParsedCard {
    QString frontText;
    std::optional<QString> frontImage;
    QString backText;
    std::optional<QString> backImage;
    // The decoded back side of an options card; none for a plain card.
    std::optional<QJsonObject> optionsSide;

    // Never fails: an unreadable side is an empty side without image.
    static ParsedCard fromCard(const QJsonObject &card);
    // The side object of a non-empty JSON text holding an object; none for anything else.
    static std::optional<QJsonObject> _decode(const QJsonValue &value);
    // The side's image value; none when absent, null or empty.
    static std::optional<QString> _image(const std::optional<QJsonObject> &side);

    bool isOptionsCard() const { return optionsSide.has_value(); }
    // The choices in display order; an entry that is not a text shows as its JSON text.
    QStringList options() const;
    // The 1-based right choice: "correct_option" when it is a whole number, else 1.
    int correctOption() const;
    // The explanation of an options card: its back "text", empty when none.
    QString explanation() const;
};

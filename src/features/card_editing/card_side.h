#pragma once

#include "features/study/card_record.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One side of a card as the list and the editor read it from its stored text, and the text a
// save writes back.
struct CardSide {
    QString text;
    // The stored image value; present (maybe empty) when the side's "image" is not null.
    std::optional<QString> image;

    bool operator==(const CardSide &) const = default;

    // A JSON object is the side; any other JSON value or a text that is not JSON is a side
    // whose text is the whole stored text. Each side is read alone, so one unreadable side
    // never empties the other.
    static CardSide decode(const QString &stored);
    // {"text": …, "image": … or null}, in that order, the text exactly as typed.
    static QString encode(const QString &text, const std::optional<QString> &image);
    // The stored side with the editor's text and image: unchanged when neither changed, else
    // the side's own record with only those two keys replaced, so keys the editor does not
    // show (an options card's "options" and "correct_option") stay as they were.
    static QString rewrite(const QString &stored, const QString &text, const std::optional<QString> &image);

    // A removal preview: the side's text, cut to 50 characters followed by "...".
    static QString preview(const QString &text);
};


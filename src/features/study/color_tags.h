#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// A card's colour tags: at most four of the five palette colours, oldest first.
namespace ColorTags {

constexpr int kMaxTags = 4;

// Red, green, blue, amber, purple, in the dropdown's order.
const QStringList &palette();

// A tap on `tag`: a held tag goes, keeping the order; a new one is appended, and the oldest
// goes first when four or more are held already.
QStringList toggled(const QStringList &colors, const QString &tag);

// The list as the server and the local table keep it: a JSON array text ("[]" when empty).
QString jsonText(const QStringList &colors);

// "#RRGGBB" as an opaque colour; none for any other text.
std::optional<QColor> hexToColor(const QString &text);

} // namespace ColorTags

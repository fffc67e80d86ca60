#pragma once

#include <QString>

#include <optional>

class AppLocalizations;

// The title bar text of a deck's module host: the module's words around the deck's title.
namespace DeckHostTitle {

// Titles longer than this many UTF-16 units are cut before the words go around them.
inline constexpr int kMaxUnits = 20;

// `title` whole while it fits; else its longest start of whole characters (grapheme clusters)
// within kMaxUnits units, followed by "...". An emoji or an accented letter is never split.
QString shortened(const QString &title);

// The one-line title for the module `type`; `level` is the deck's main-button level when the
// opener gave one, `editsCard` whether a card to edit was given.
QString formatted(const AppLocalizations &texts, const QString &type, const std::optional<QString> &level,
                  bool editsCard, const QString &boxTitle);

} // namespace DeckHostTitle

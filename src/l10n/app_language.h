#pragma once

#include <QString>

class LocalizationScope;

// Puts the app's language into force for everything outside the screens' own texts: the root
// catalogue, Qt's standard buttons and dialogs, and the layout direction. The window layer
// calls it when the language state changes and then tells live screens to re-read.
namespace AppLanguage {

// Throws UnsupportedLocaleError (and changes nothing) for a language without a catalogue.
void apply(LocalizationScope &root, const QString &languageCode, bool rightToLeft);

} // namespace AppLanguage

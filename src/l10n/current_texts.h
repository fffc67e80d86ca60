#pragma once

#include <QString>

class AppLocalizations;
class QObject;

// The texts for code that has no screen at hand (services, toasts, a sync step that outlived
// its screen, pages shown in the browser) and the language in force. One rule everywhere: the
// catalogue of the screen that holds `context`, else the root window's, else the current
// language's; English for a language without a catalogue and before any language is known.
namespace CurrentTexts {

const AppLocalizations &of(const QObject *context = nullptr);

// The language in force for code without a screen: the one the window layer last set, "en"
// until then. Deprecated codes are stored in their current form ("iw" is "he").
QString languageCode();
void setLanguageCode(const QString &languageCode);

// Whether a language is written right to left (Arabic and Persian).
bool isRtlLanguage(const QString &languageCode);

} // namespace CurrentTexts

#pragma once

class AppLocalizations;
class QObject;

// The texts for code that has no screen at hand (services, toasts, a sync step that outlived
// its screen, pages shown in the browser). One rule everywhere: the catalogue of the screen
// that holds `context`, else the root window's, else that of the language in force
// (AppLanguage::current()); English for a language without a catalogue and before any
// language is known.
namespace CurrentTexts {

const AppLocalizations &of(const QObject *context = nullptr);

} // namespace CurrentTexts

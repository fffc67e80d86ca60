#pragma once

#include <QCoroTask>
#include <QString>

class AppLocalizations;
class LocaleProvider;

// A change of the interface language, wherever the learner makes it (the language screen, the
// app settings card): the notifications whose texts are localised are planned again in the new
// language first (the daily reminder when it is on, the re-engagement series), then the app
// switches. A failure of the planning is logged and the language still changes.
namespace LanguageChange {

// Nothing for the language in force (after the legacy-code mapping) or an unknown code.
QCoro::Task<> apply(LocaleProvider &locale, QString code);

// The catalogue's text of one of the re-engagement message keys; any other key is its own text.
QString localizedReengagementMessage(const AppLocalizations &texts, const QString &key);

} // namespace LanguageChange

#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One of the 16 languages the cards can be written in.
struct GenerationLanguage
{
    QString value; // stored by the wizard and sent to the server
    QString label; // the language's own name
    QString code;  // shown in capitals on the tile
};

namespace AiProcessorConstants {

// The 16 languages, the one of the interface code first and the rest in their order.
QList<GenerationLanguage> getSortedLanguages(const QString &interfaceCode);
// The entry of a language value, if any.
const GenerationLanguage *findLanguage(const QString &value);

} // namespace AiProcessorConstants

namespace LanguageUtils {

// A language value or code to the two-letter code of the label tables; "en" for the rest.
QString convertLanguageCode(const QString &value);

} // namespace LanguageUtils

namespace NavigationUtils {

// The subject's four focus options as {"id", "label"} maps, labelled in the card language.
QList<QVariantMap> getTopicSpecificOptions(const QString &subject, const QString &language);

} // namespace NavigationUtils

namespace FocusIconUtils {

// The Material icon name of a focus option; "category" for ids without one of their own.
QString getIconForFocus(const QString &id);

} // namespace FocusIconUtils

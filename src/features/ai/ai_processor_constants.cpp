/*
 * Holds the list of card languages and the small lookups around it: ordering the list for an
 * interface language, finding an entry by value, reducing a value to a two-letter code, and
 * choosing an icon. The focus options also pass through here on their way to the caller: the
 * language is reduced to a code, AIOptionsService picks the options, and each becomes a map. The
 * lookups are exact and case-sensitive, and all but findLanguage() answer unknown input with a
 * default.
 */
#include "features/ai/ai_processor_constants.h"

#include "features/ai/ai_options_service.h"

#include <algorithm>

namespace {

const QList<GenerationLanguage> &languages()
{
    // Must stay static, because findLanguage() returns pointers into this list. The row order is
    // the order of the tiles behind the preferred language.
    static const QList<GenerationLanguage> list = [] {
        const char *rows[][3] = {
            {"english", "English", "EN"}, {"chinese", "中文", "ZH"}, {"spanish", "Español", "ES"},
            {"arabic", "العربية", "AR"}, {"french", "Français", "FR"}, {"russian", "Русский", "RU"},
            {"german", "Deutsch", "DE"}, {"japanese", "日本語", "JA"}, {"korean", "한국어", "KO"},
            {"italian", "Italiano", "IT"}, {"turkish", "Türkçe", "TR"}, {"persian", "فارسی", "FA"},
            {"dutch", "Nederlands", "NL"}, {"greek", "Ελληνικά", "EL"}, {"swedish", "Svenska", "SV"},
            {"norsk", "Norsk", "NO"},
        };
        QList<GenerationLanguage> out;
        for (const auto &r : rows)
            out.append({QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
        return out;
    }();
    return list;
}

QString valueOfInterfaceCode(const QString &code)
{
    static const char *pairs[][2] = {
        {"en", "english"}, {"zh", "chinese"}, {"es", "spanish"}, {"ar", "arabic"}, {"fr", "french"}, {"ru", "russian"},
        {"de", "german"},  {"ja", "japanese"}, {"ko", "korean"}, {"it", "italian"}, {"tr", "turkish"}, {"fa", "persian"},
        {"nl", "dutch"},   {"el", "greek"},   {"sv", "swedish"}, {"no", "norsk"},
    };
    for (const auto &p : pairs)
        if (code == QLatin1String(p[0]))
            return QString::fromLatin1(p[1]);
    // English already leads the list, so an unknown code leaves the order as it is.
    return QStringLiteral("english");
}

} // namespace

namespace AiProcessorConstants {

QList<GenerationLanguage> getSortedLanguages(const QString &interfaceCode)
{
    const QString first = valueOfInterfaceCode(interfaceCode);
    QList<GenerationLanguage> out = languages();
    // The stable variant keeps the other languages in their order: for "fa", Persian moves from
    // twelfth place to first, followed by English and Chinese. Only the copy is rearranged; it
    // detaches from the shared list, so pointers from findLanguage() stay valid.
    std::stable_partition(out.begin(), out.end(), [&](const GenerationLanguage &l) { return l.value == first; });
    return out;
}

// Searches by value only: "german" is found, "de" gives null. The entry belongs to the shared list
// and must not be deleted.
const GenerationLanguage *findLanguage(const QString &value)
{
    for (const GenerationLanguage &l : languages())
        if (l.value == value)
            return &l;
    return nullptr;
}

} // namespace AiProcessorConstants

namespace LanguageUtils {

// Takes either form, so both "persian" and "fa" give "fa". English has no row because the fallback
// already covers it.
QString convertLanguageCode(const QString &value)
{
    static const char *rows[][3] = {
        {"fa", "persian", "fa"}, {"de", "german", "de"},  {"es", "spanish", "es"}, {"fr", "french", "fr"},
        {"ar", "arabic", "ar"},  {"it", "italian", "it"}, {"zh", "chinese", "zh"}, {"ru", "russian", "ru"},
        {"ja", "japanese", "ja"}, {"ko", "korean", "ko"}, {"tr", "turkish", "tr"}, {"nl", "dutch", "nl"},
        {"sv", "swedish", "sv"}, {"no", "norsk", "no"},   {"el", "greek", "el"},
    };
    for (const auto &r : rows)
        if (value == QLatin1String(r[0]) || value == QLatin1String(r[1]))
            return QString::fromLatin1(r[2]);
    return QStringLiteral("en");
}

} // namespace LanguageUtils

namespace NavigationUtils {

QList<QVariantMap> getTopicSpecificOptions(const QString &subject, const QString &language)
{
    QList<QVariantMap> out;
    // The conversion returns only codes that _getTranslations() knows, so an unknown language ends
    // in English labels here and not in its Persian fallback.
    for (const FocusOption &o : AIOptionsService::getTopicSpecificOptions(subject, LanguageUtils::convertLanguageCode(language)))
        out.append(o.toJson());
    return out;
}

} // namespace NavigationUtils

namespace FocusIconUtils {

// Expects the option id, not the label key, so `problems` has the same icon in mathematics and in
// physics.
QString getIconForFocus(const QString &id)
{
    static const QHash<QString, QString> icons = {
        {"formulas", "functions"}, {"problems", "psychology"}, {"theory", "book"}, {"applications", "settings_applications"},
        {"laws", "gavel"}, {"experiments", "science"}, {"concepts", "lightbulb"}, {"reactions", "bubble_chart"},
        {"structures", "category"}, {"lab_methods", "biotech"}, {"principles", "foundation"}, {"systems", "hub"},
        {"terminology", "abc"}, {"diagrams", "schema"}, {"processes", "cached"}, {"algorithms", "memory"},
        {"code_examples", "code"}, {"debugging", "bug_report"}, {"grammar", "spellcheck"}, {"vocabulary", "translate"},
        {"pronunciation", "record_voice_over"}, {"idioms", "format_quote"},
    };
    return icons.value(id, QStringLiteral("category"));
}

} // namespace FocusIconUtils

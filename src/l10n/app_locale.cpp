/*
 * Splits language tags into language, script and country, and joins them again as text. The
 * constructor sends the language through the table of deprecated codes, so a locale parsed by
 * fromTag is normalised too. Script and country are stored as given, and letter case is not
 * changed anywhere.
 */
#include "l10n/app_locale.h"

#include <QHash>

namespace {
// The language subtags the IANA registry marks deprecated, with their preferred values.
const QHash<QString, QString> &deprecatedLanguageCodes()
{
    // Built on the first call and then shared, so later calls cost one hash lookup.
    static const QHash<QString, QString> table = [] {
        static const char *const pairs[][2] = {
            {"in", "id"},   {"iw", "he"},   {"ji", "yi"},   {"jw", "jv"},   {"mo", "ro"},
            {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"},
            {"bjd", "drl"}, {"ccq", "rki"}, {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"},
            {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"}, {"gav", "dev"},
            {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"},
            {"ibi", "opa"}, {"ilw", "gal"}, {"jeg", "oyb"}, {"kgc", "tdf"}, {"kgh", "kml"},
            {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"},
            {"kxe", "tvd"}, {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"},
            {"meg", "cir"}, {"mst", "mry"}, {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"},
            {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"}, {"pcr", "adx"},
            {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"},
            {"puz", "pub"}, {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"},
            {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"}, {"tlw", "weo"}, {"tmp", "tyj"},
            {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
            {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"},
            {"ymt", "mtm"}, {"yos", "zom"}, {"yuu", "yug"},
        };
        QHash<QString, QString> map;
        for (const auto &p : pairs)
            map.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return map;
    }();
    return table;
}

bool isAlpha(QStringView s)
{
    for (QChar c : s)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    // The loop passes an empty view, so emptiness is refused here.
    return !s.isEmpty();
}

bool isDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}
} // namespace

AppLocale::AppLocale(const QString &languageCode, QString scriptCode, QString countryCode)
    : m_languageCode(replaceDeprecatedLanguageCode(languageCode)),
      m_scriptCode(std::move(scriptCode)),
      m_countryCode(std::move(countryCode))
{
}

AppLocale AppLocale::fromTag(QStringView tag)
{
    QString language, script, country;
    int index = 0;
    // Both separators are accepted, even mixed, and empty pieces are skipped: "en--GB" parses like
    // "en_GB".
    for (QStringView part : tag.tokenize(u'-', Qt::SkipEmptyParts)) {
        for (QStringView sub : part.tokenize(u'_', Qt::SkipEmptyParts)) {
            // The first piece is the language whatever its shape. After it, four letters are a
            // script only while no country is set, and two letters or three digits are a country:
            // "zh-Hant-TW" gives zh, Hant, TW and "es-419" gives es, no script, 419. Pieces that
            // fit neither, or come after their slot is filled, are dropped.
            if (index++ == 0)
                language = sub.toString();
            else if (script.isEmpty() && country.isEmpty() && sub.size() == 4 && isAlpha(sub))
                script = sub.toString();
            else if (country.isEmpty() && ((sub.size() == 2 && isAlpha(sub)) || (sub.size() == 3 && isDigits(sub))))
                country = sub.toString();
        }
    }
    return AppLocale(language, script, country);
}

QString AppLocale::replaceDeprecatedLanguageCode(const QString &code)
{
    // The second argument is the fallback, so an unlisted code comes back as it went in. The match
    // is exact: "iw" becomes "he", but "IW" stays "IW".
    return deprecatedLanguageCodes().value(code, code);
}

QString AppLocale::toString() const
{
    // Each optional part brings its own underscore, so a missing script leaves no gap: en with GB
    // gives "en_GB".
    QString out = m_languageCode;
    if (!m_scriptCode.isEmpty())
        out += u'_' + m_scriptCode;
    if (!m_countryCode.isEmpty())
        out += u'_' + m_countryCode;
    return out;
}

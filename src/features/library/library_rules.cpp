/*
 * Answers questions about a subject, language, count or card text from the arguments and constant
 * tables alone. The lookups by word lower-case their input and hand it to containsAny, which
 * matches parts of words, and the first matching row wins, so the order of rows and checks is part
 * of the result. subjectImage and bannerImage walk the same pictureRows but read different word
 * columns and end differently when nothing fits. The text rules use regular expressions compiled
 * once, on first use.
 */
#include "features/library/library_rules.h"

#include "l10n/app_localizations.h"
#include "utils/ecma_regex.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace LibraryRules {

namespace {

// Case matters here, so callers lower-case the text first and the Latin words in the tables must
// be lower case too.
bool containsAny(const QString &text, const QStringList &words)
{
    for (const QString &w : words) {
        if (text.contains(w))
            return true;
    }
    return false;
}

// One picture with two word lists: subjectImage matches subjectWords, bannerImage matches
// badgeWords. A word added to one list does not affect the other.
struct PictureRow {
    QString name;
    QStringList subjectWords;
    QStringList badgeWords;
};

// Order matters because matching is by substring and stops at the first hit: "biochemistry"
// contains both "chem" and "bio" and takes the chemistry picture, whose row comes first.
const QList<PictureRow> &pictureRows()
{
    static const QList<PictureRow> rows{
        {"math", {"math", "ریاضی"}, {"math", "ریاضی", "رياضيات"}},
        {"physics", {"physic", "فیزیک"}, {"physic", "فیزیک", "فيزياء"}},
        {"chemistry", {"chem", "شیمی"}, {"chem", "شیمی", "كيمياء"}},
        {"biology", {"bio"}, {"bio", "زیست", "أحياء"}},
        {"english", {"english", "انگلیسی"}, {"english", "انگلیسی", "إنجليزي"}},
        {"german", {"german", "آلمانی"}, {"german", "آلمانی", "ألماني"}},
        {"france", {"french", "فرانسه", "france"}, {"french", "france", "فرانسوی", "فرنسي"}},
        {"spain", {"spanish", "اسپانیایی", "spain"}, {"spanish", "spain", "اسپانیایی", "إسباني"}},
        {"italy", {"italian", "ایتالیایی", "italy"}, {"italian", "italy", "ایتالیایی", "إيطالي"}},
        {"persian", {"persian", "فارسی"}, {"persian", "فارسی", "فارسي"}},
        {"mcat", {"mcat"}, {"mcat"}},
        {"usmle", {"usmle"}, {"usmle"}},
        {"gre", {"gre"}, {"gre"}},
        {"pmp", {"pmp"}, {"pmp"}},
        {"gmat", {"gmat"}, {"gmat"}},
        {"peng", {"peng"}, {"peng"}},
    };
    return rows;
}

} // namespace

QList<Language> languages(const QString &uiLanguageCode)
{
    QList<Language> out{{"English", "en", true}, {"French", "fr", true}};
    if (uiLanguageCode == QLatin1String("fa"))
        out.append({"Persian", "fa", true});
    out.append({"Spanish", "es", true});
    out.append({"German", "de", false});
    return out;
}

// Compares the exact, case-sensitive key from languages(); an unknown key is returned unchanged,
// so there is still something to show.
QString languageName(const AppLocalizations &texts, const QString &nameKey)
{
    if (nameKey == QLatin1String("English"))
        return texts.libraryLangEnglish();
    if (nameKey == QLatin1String("German"))
        return texts.libraryLangGerman();
    if (nameKey == QLatin1String("French"))
        return texts.libraryLangFrench();
    if (nameKey == QLatin1String("Persian"))
        return texts.libraryLangPersian();
    if (nameKey == QLatin1String("Spanish"))
        return texts.libraryLangSpanish();
    return nameKey;
}

QString languageCode(const QString &nameKey)
{
    if (nameKey == QLatin1String("German"))
        return QStringLiteral("de");
    if (nameKey == QLatin1String("French"))
        return QStringLiteral("fr");
    if (nameKey == QLatin1String("Persian"))
        return QStringLiteral("fa");
    if (nameKey == QLatin1String("Spanish"))
        return QStringLiteral("es");
    return QStringLiteral("en");
}

bool isLanguageSubject(const QString &category, const QString &subject)
{
    // A category containing "lang" settles it whatever the subject says; otherwise one of the
    // words below must occur in the subject.
    if (category.toLower().contains(QLatin1String("lang")))
        return true;
    static const QStringList words{
        "english", "german", "french", "spanish", "italian", "portuguese", "russian", "chinese", "japanese",
        "korean", "arabic", "persian", "dutch", "turkish", "hindi", "urdu", "farsi", "language",
        "انگلیسی", "آلمانی", "فرانسه", "اسپانیایی", "ایتالیایی", "فارسی", "عربی"};
    return containsAny(subject.toLower(), words);
}

QString shortNumber(qint64 value)
{
    // The larger unit is tested first, since a value in the millions also passes the thousands
    // test. 1,234 gives "1.2K" and 2,500,000 gives "2.5M"; below 1,000 the number is written as it
    // is.
    if (value >= 1'000'000)
        return QString::number(value / 1'000'000.0, 'f', 1) + QLatin1Char('M');
    if (value >= 1'000)
        return QString::number(value / 1'000.0, 'f', 1) + QLatin1Char('K');
    return QString::number(value);
}

QString speechLanguage(const QString &subjectKey)
{
    static const QList<QPair<QStringList, QString>> table{
        {{"german", "deutsch"}, "de-DE"},
        {{"french", "français"}, "fr-FR"},
        {{"spanish", "español"}, "es-ES"},
        {{"italian", "italiano"}, "it-IT"},
        {{"arabic", "عربي"}, "ar-SA"},
        {{"chinese", "中文"}, "zh-CN"},
        {{"japanese", "日本語"}, "ja-JP"},
        {{"korean", "한국어"}, "ko-KR"},
        {{"portuguese", "português"}, "pt-PT"},
        {{"russian", "русский"}, "ru-RU"},
        {{"dutch", "nederlands"}, "nl-NL"},
        {{"turkish", "türkçe"}, "tr-TR"},
        {{"persian", "farsi", "فارسی"}, "fa-IR"},
    };
    const QString key = subjectKey.toLower();
    // Substring matching lets a longer key find its voice: "German_A1" becomes "german_a1" and
    // gives "de-DE". English has no row because the fallback below already covers it.
    for (const auto &row : table) {
        if (containsAny(key, row.first))
            return row.second;
    }
    return QStringLiteral("en-US");
}

QString spokenText(const QString &side)
{
    QString text = side;
    const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8());
    // Only a JSON object with a text under "text" replaces the input; anything else, plain words
    // included, is read as it came.
    if (doc.isObject()) {
        const QJsonValue value = doc.object().value(QStringLiteral("text"));
        if (value.isString())
            text = value.toString();
    }
    static const QRegularExpression tags = EcmaRegex::compile(u"<[^>]*>");
    static const QRegularExpression display = EcmaRegex::compile(u"\\\\\\[(.*?)\\\\\\]");
    static const QRegularExpression inlineMath = EcmaRegex::compile(u"\\$([^\\$]+)\\$");
    // Tags lose only their brackets and what is inside them, so the words between an opening and a
    // closing tag stay. The two math patterns remove the formula along with its delimiters:
    // "<b>Area</b> is $x^2$" is read as "Area is ".
    text = EcmaRegex::replaceAll(text, tags, u"");
    text = EcmaRegex::replaceAll(text, display, u"");
    return EcmaRegex::replaceAll(text, inlineMath, u"");
}

bool markupInPreview(const QString &text)
{
    // The "m" option lets ^ match at the start of each line, so a heading on a later line counts.
    // "# Title" and "&amp;" match; "a # b" and a lone "&" do not.
    static const QRegularExpression markup = EcmaRegex::compile(
        u"\\*\\*|^#{1,6}\\s|```|&(?:[A-Za-z]{2,8}|#[0-9]{1,6}|#x[0-9A-Fa-f]{1,6});", u"m");
    return markup.match(text).hasMatch();
}

// Gives no value when no row fits, leaving the caller to decide what to show, whereas bannerImage
// falls back to "english".
std::optional<QString> subjectImage(const QString &subject)
{
    const QString s = subject.toLower();
    for (const PictureRow &row : pictureRows()) {
        if (containsAny(s, row.subjectWords))
            return row.name;
    }
    return std::nullopt;
}

QString bannerImage(const QString &subject)
{
    const QString s = subject.toLower();
    for (const PictureRow &row : pictureRows()) {
        if (containsAny(s, row.badgeWords))
            return row.name;
    }
    return QStringLiteral("english");
}

QString mobileBannerImage(const QString &category, const QString &subject)
{
    // The category is checked before the subject, so a deck in a language category gets "lang"
    // even if its subject contains "math".
    if (containsAny(category.toLower(), {"lang", "زبان", "لغات"}))
        return QStringLiteral("lang");
    const QString s = subject.toLower();
    if (containsAny(s, {"math", "ریاضی", "رياضيات"}))
        return QStringLiteral("math");
    if (containsAny(s, {"physic", "فیزیک", "فيزياء"}))
        return QStringLiteral("physics");
    if (containsAny(s, {"chem", "شیمی", "كيمياء"}))
        return QStringLiteral("chemistry");
    // The two medical exam words share the biology picture here, while pictureRows gives each a
    // picture of its own.
    if (containsAny(s, {"bio", "زیست", "أحياء", "mcat", "usmle"}))
        return QStringLiteral("biology");
    return QStringLiteral("popular");
}

QString libraryPicturePath(const QString &name)
{
    return QStringLiteral(":/assets/images/library/") + name + QStringLiteral(".png");
}

QString bannerPicturePath(const QString &name)
{
    return QStringLiteral(":/assets/images/mobile-banner/") + name + QStringLiteral(".png");
}

int accentIndex(const QString &subject)
{
    // Unsigned arithmetic wraps on long subjects instead of overflowing, which keeps the remainder
    // within 0 to 5. "ab" gives 97 * 31 + 98 = 3105, and 3105 % 6 = 3; an empty subject gives 0.
    // Case counts, so "Math" and "math" may differ.
    quint32 h = 0;
    for (QChar c : subject)
        h = h * 31 + c.unicode();
    return int(h % 6);
}

// A number 0 is a usable count and gives "0". Text is trimmed but not checked to be numeric, and
// blank text counts as none.
std::optional<QString> countOf(const QJsonObject &item, const QString &key)
{
    const QJsonValue v = item.value(key);
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    if (v.isString() && !v.toString().trimmed().isEmpty())
        return v.toString().trimmed();
    return std::nullopt;
}

QList<DeckGroup> groupByTheme(const QJsonArray &decks)
{
    QList<DeckGroup> groups;
    for (const QJsonValue &v : decks) {
        const QJsonObject deck = v.toObject();
        const QJsonValue themeValue = deck.value(QStringLiteral("box_theme"));
        const QString theme = themeValue.isString() ? themeValue.toString() : QStringLiteral("other");
        // A linear search over the groups keeps them in order of first appearance, which a sorted
        // map would lose. Themes math, bio, math give math with two decks, then bio with one.
        auto found = std::find_if(groups.begin(), groups.end(), [&](const DeckGroup &g) { return g.theme == theme; });
        if (found == groups.end())
            groups.append({theme, {deck}});
        else
            found->decks.append(deck);
    }
    return groups;
}

} // namespace LibraryRules

/*
 * Runs the library's text and lookup rules over tables of inputs and expected results, then the
 * parser that merges a deck's list item with its details reply. The rules take plain values and
 * give plain values, so no server, database or clock is set up. Many tables pair ordinary rows
 * with rows that two rules could claim, and those rows fix which rule goes first. Traces and
 * streamed inputs name the failing row.
 */
#include "features/library/library_details.h"
#include "features/library/library_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

using namespace LibraryRules;

namespace {

// Name and code are joined into one string, so a comparison checks the pairing and the order of
// the languages at once.
QStringList namesOf(const QList<Language> &languages, bool enabledOnly)
{
    QStringList out;
    for (const Language &l : languages) {
        if (!enabledOnly || l.enabled)
            out << l.nameKey + "/" + l.code;
    }
    return out;
}

// Text that does not parse yields an empty object rather than an error, so a typo in a literal
// would show up as missing fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(LibraryRules, PersianIsOfferedOnlyUnderPersianAndGermanNeverOpens)
{
    const struct {
        QString ui;
        QStringList all;
    } cases[] = {
        {"fa", {"English/en", "French/fr", "Persian/fa", "Spanish/es", "German/de"}},
        {"en", {"English/en", "French/fr", "Spanish/es", "German/de"}},
        {"ar", {"English/en", "French/fr", "Spanish/es", "German/de"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ui.toStdString());
        const QList<Language> list = languages(c.ui);
        EXPECT_EQ(namesOf(list, false), c.all);
        QStringList open = c.all;
        // German stays in the full list but is disabled, so the expected open languages are the
        // full list without it.
        open.removeAll("German/de");
        EXPECT_EQ(namesOf(list, true), open);
    }
}

TEST(LibraryRules, EveryNameHasItsCodeAndAnyOtherIsEnglish)
{
    // The last three rows have no entry of their own to find: empty, lower-case and unknown names
    // all come out as "en".
    const std::pair<QString, QString> cases[] = {
        {"English", "en"}, {"German", "de"}, {"French", "fr"}, {"Persian", "fa"},
        {"Spanish", "es"}, {"", "en"},       {"english", "en"}, {"Klingon", "en"},
    };
    for (const auto &[name, code] : cases)
        EXPECT_EQ(languageCode(name), code) << name.toStdString();
}

TEST(LibraryRules, CountsShortenToOneDecimal)
{
    // 999 is the last number shown whole and 1000 the first one shortened. 999949 is 999.949
    // thousand and shows as 999.9K.
    const std::pair<qint64, QString> cases[] = {
        {0, "0"},          {999, "999"},         {1000, "1.0K"},       {1500, "1.5K"},
        {999949, "999.9K"}, {1'240'000, "1.2M"}, {2'500'000, "2.5M"},
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(shortNumber(value), shown) << value;
}

TEST(LibraryRules, TheCategoryDecidesALanguageSubjectBeforeTheSubjectsWords)
{
    // The first two rows share a subject, so the category alone makes the difference, whatever its
    // letter case. "Spanish for doctors" shows the other path: under a category that says nothing
    // about languages, a language named in the subject is enough.
    const struct {
        QString category, subject;
        bool language;
    } cases[] = {
        {"Foreign LANGuages", "Grammar drills", true},
        {"Science", "Grammar drills", false},
        {"Science", "Spanish for doctors", true},
        {"Test Prep", "GRE Vocabulary", false},
        {"علوم", "زبان فارسی", true},
        {"", "Learn Japanese", true},
        {"Exams", "Sign Language basics", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLanguageSubject(c.category, c.subject), c.language) << c.subject.toStdString();
}

TEST(LibraryRules, TheSubjectKeyPicksTheVoice)
{
    // The language is found inside a longer key, as in "spanish_b1", and by its native name. A key
    // that names two takes German before Spanish, and a key that names none is read in English.
    const std::pair<QString, QString> cases[] = {
        {"german", "de-DE"},       {"spanish_b1", "es-ES"}, {"Français", "fr-FR"}, {"farsi", "fa-IR"},
        {"english", "en-US"},      {"math", "en-US"},       {"", "en-US"},         {"日本語", "ja-JP"},
        {"german_spanish", "de-DE"},
    };
    for (const auto &[key, voice] : cases)
        EXPECT_EQ(speechLanguage(key), voice) << key.toStdString();
}

TEST(LibraryRules, TheSpokenSideLosesTagsAndFormulas)
{
    // The text field is taken out of the JSON first, then tags and formulas are cut while the
    // spaces around them stay, hence the trailing space after "fox" and the double one after
    // "Area". JSON without a text string is spoken as it stands. In the last row the two dollar
    // signs enclose "5 and ", which goes as a formula.
    const std::pair<QString, QString> cases[] = {
        {R"({"text":"The <b>quick</b> fox $x^2$","image":null})", "The quick fox "},
        {R"({"text":"Area \\[A = \\pi r^2\\] done"})", "Area  done"},
        {"plain <i>words</i>", "plain words"},
        {R"({"image":"abc"})", R"({"image":"abc"})"},
        {R"({"text":5})", R"({"text":5})"},
        {"costs $5 and $6", "costs 6"},
    };
    for (const auto &[side, spoken] : cases)
        EXPECT_EQ(spokenText(side), spoken) << side.toStdString();
}

TEST(LibraryRules, LightMarkupIsFoundWhereAPreviewNeedsTheRenderer)
{
    // The near misses mark the limits: hashes need a space after them to be a heading, an
    // ampersand needs an entity name longer than one letter and a semicolon, and a pair of single
    // stars is not enough.
    const std::pair<QString, bool> cases[] = {
        {"a **bold** word", true},   {"line one\n## Heading", true}, {"#hashtag", false},
        {"```code```", true},        {"Tom &amp; Jerry", true},      {"&#169; 2026", true},
        {"&#x1F600;", true},         {"A & B", false},               {"&a; too short", false},
        {"just *one* star", false},
    };
    for (const auto &[text, markup] : cases)
        EXPECT_EQ(markupInPreview(text), markup) << text.toStdString();
}

TEST(LibraryRules, PicturesFollowTheFirstMatchingRow)
{
    // Tile, badge and banner are looked up separately and can disagree. Without a match the tile
    // is nullopt, the badge "english" and the banner "popular". A language category decides the
    // banner first, so "Math words" under "Languages" gets a math tile and badge but the "lang"
    // banner. "Biochemistry" meets the chemistry row before any biology one.
    const struct {
        QString category, subject;
        std::optional<QString> tile;
        QString badge, banner;
    } cases[] = {
        {"Test Prep", "Degree Prep", "gre", "gre", "popular"},
        {"Science", "Art History", std::nullopt, "english", "popular"},
        {"Languages", "Math words", "math", "math", "lang"},
        {"Science", "Biochemistry", "chemistry", "chemistry", "chemistry"},
        {"Test Prep", "USMLE Step 1", "usmle", "usmle", "biology"},
        {"علوم", "ریاضی", "math", "math", "math"},
        {"زبان", "فرانسه", "france", "english", "lang"},
        {"Science", "زیست شناسی", std::nullopt, "biology", "biology"},
        {"Langues", "Italian", "italy", "italy", "lang"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        EXPECT_EQ(subjectImage(c.subject), c.tile);
        EXPECT_EQ(bannerImage(c.subject), c.badge);
        EXPECT_EQ(mobileBannerImage(c.category, c.subject), c.banner);
    }
    EXPECT_EQ(libraryPicturePath("math"), ":/assets/images/library/math.png");
    EXPECT_EQ(bannerPicturePath("lang"), ":/assets/images/mobile-banner/lang.png");
}

TEST(LibraryRules, AMissingCountShowsNoNumber)
{
    // A count may arrive as a number or as text, and both come out as text. A missing or blank
    // field gives nullopt, which keeps it apart from a real zero.
    const QJsonObject item = object(R"({"cards_number":42,"download_number":"7","box_title":"x","blank":" "})");
    EXPECT_EQ(countOf(item, "cards_number"), QString("42"));
    EXPECT_EQ(countOf(item, "download_number"), QString("7"));
    EXPECT_EQ(countOf(item, "missing"), std::nullopt);
    EXPECT_EQ(countOf(item, "blank"), std::nullopt);
}

TEST(LibraryRules, DecksGroupByThemeInTheOrderThemesFirstOccur)
{
    // "a" and "c" share a theme although "b" stands between them, so groups are not just runs of
    // neighbours. "b" has no theme and opens the group "other", which keeps second place because
    // it occurs second.
    const QJsonArray decks = QJsonDocument::fromJson(
        R"([{"box_title":"a","box_theme":"math"},{"box_title":"b"},{"box_title":"c","box_theme":"math"},{"box_title":"d","box_theme":"physics"}])")
                                 .array();
    const QList<DeckGroup> groups = groupByTheme(decks);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].theme, "math");
    EXPECT_EQ(groups[0].decks.size(), 2);
    EXPECT_EQ(groups[0].decks[1].value("box_title").toString(), "c");
    EXPECT_EQ(groups[1].theme, "other");
    EXPECT_EQ(groups[2].theme, "physics");
    EXPECT_EQ(groupByTheme(QJsonDocument::fromJson(R"([{"box_title":"a"},{"box_title":"b"}])").array()).size(), 1);
}

TEST(LibraryRules, AccentColoursAreStablePerSubject)
{
    // The second string is put together at run time, so equal text has to be enough for an equal
    // index.
    EXPECT_EQ(accentIndex("Math"), accentIndex(QString("Ma") + "th"));
    QSet<int> seen;
    for (const QString s : {"Math", "Physics", "Chemistry", "Biology", "GRE", "English", "German", "French"}) {
        EXPECT_GE(accentIndex(s), 0);
        EXPECT_LT(accentIndex(s), 6);
        seen.insert(accentIndex(s));
    }
    // Eight subjects must spread over at least three of the six indexes; which subject gets which
    // index is left open.
    EXPECT_GT(seen.size(), 2);
}

TEST(LibraryDetails, ADetailsReplyWithoutTheDeckRecordFallsBackToTheListItem)
{
    // The reply has no deck record, so title and id come from the list item. The rest takes
    // defaults: English as subject, zero copies as a number and "0" cards as text.
    const DeckDetails d = DeckDetails::parse(object(R"({"box_title":"From the list","box_ugid":"L1"})"),
                                             object(R"({"cardsNumberandSampleCArds":{"lastTenCards":[]}})"));
    EXPECT_EQ(d.title, "From the list");
    EXPECT_EQ(d.subjectKey, "english");
    EXPECT_EQ(d.copies, 0);
    EXPECT_EQ(d.cards, "0");
    EXPECT_TRUE(d.note.isEmpty());
    EXPECT_EQ(d.copyUgid(), "L1");
}

TEST(LibraryDetails, SidesKeepTheirTextAndOnlyARealPicture)
{
    // The list item is empty here, so each value must come from the reply. The copy count arrives
    // as text and is parsed to 1500, and a note of spaces counts as none.
    const DeckDetails d = DeckDetails::parse(
        object(R"({})"),
        object(R"({"libraryBoxItemInfo":[{"box_ugid":"D1","box_theme":"german","download_number_in_library":"1500",
                    "library_note_from_admin":"  "}],
                    "cardsNumberandSampleCArds":{"totalCards":12,"lastTenCards":[
                      {"card_top":"{\"text\":\"Hund\",\"image\":\"null\"}","card_bottom":"{\"text\":\"dog\",\"image\":\"iVBO\"}"},
                      {"card_top":"not json","card_bottom":"{\"text\":\"cat\",\"image\":\"\"}"},
                      {}]}})"));
    EXPECT_EQ(d.copyUgid(), "D1");
    EXPECT_EQ(d.copies, 1500);
    EXPECT_EQ(d.cards, "12");
    EXPECT_TRUE(d.note.isEmpty());
    ASSERT_EQ(d.samples.size(), 3);
    EXPECT_EQ(d.samples[0].front.text, "Hund");
    // The word "null" sent as a string is no picture, and neither is the empty string further
    // down.
    EXPECT_FALSE(d.samples[0].front.hasImage());
    EXPECT_TRUE(d.samples[0].back.hasImage());
    // A side that is not JSON gives an empty text, not its raw content.
    EXPECT_EQ(d.samples[1].front.text, "");
    EXPECT_FALSE(d.samples[1].back.hasImage());
    // The empty card keeps its place in the list, and its id is built from its zero-based
    // position: the third card is card_2_top.
    EXPECT_EQ(d.samples[2].frontId, "card_2_top");
    EXPECT_EQ(d.samples[2].front.text, "");
}

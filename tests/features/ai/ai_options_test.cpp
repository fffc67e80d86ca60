/*
 * Pins the option lists and labels that the AI card generator offers. A subject text picks a row
 * of option ids through its keywords, and a language code picks the table that turns the row into
 * labels; LanguageUtils::convertLanguageCode makes that code from a language value such as
 * "german". The interface language decides which generation language is listed first. The lookups
 * take all they need as arguments, so the tests need no set-up and no order.
 */
#include "features/ai/ai_options_service.h"
#include "features/ai/ai_processor_constants.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// This helper and the two below keep one column of a list in its order, so one comparison of
// string lists checks content, order and length together.
QStringList values(const QList<GenerationLanguage> &list)
{
    QStringList out;
    for (const GenerationLanguage &l : list)
        out << l.value;
    return out;
}

QStringList ids(const QList<FocusOption> &options)
{
    QStringList out;
    for (const FocusOption &o : options)
        out << o.id;
    return out;
}

QStringList labels(const QList<FocusOption> &options)
{
    QStringList out;
    for (const FocusOption &o : options)
        out << o.label;
    return out;
}

// The order for an unknown interface language; the test below derives the other orders by moving
// one entry to the front.
const QStringList kTableOrder = {"english", "chinese", "spanish", "arabic", "french", "russian", "german", "japanese",
                                 "korean", "italian", "turkish", "persian", "dutch", "greek", "swedish", "norsk"};

} // namespace

TEST(AiOptions, TheInterfaceLanguageComesFirstAndTheRestKeepTheirOrder)
{
    struct Case {
        const char *code;
        QString first;
    };
    // The input is a language code, not a value: "no" brings norsk forward. Codes without a row,
    // such as "pt" or the empty one, leave English first.
    const Case cases[] = {{"en", "english"}, {"fa", "persian"}, {"no", "norsk"}, {"pt", "english"}, {"", "english"}};
    for (const Case &c : cases) {
        QStringList expected = kTableOrder;
        // For fa, persian leaves the twelfth place and goes to the front, english becomes second
        // and the list still has 16 entries.
        expected.removeAll(c.first);
        expected.prepend(c.first);
        EXPECT_EQ(values(AiProcessorConstants::getSortedLanguages(QString::fromLatin1(c.code))), expected) << c.code;
    }
    const QList<GenerationLanguage> fa = AiProcessorConstants::getSortedLanguages("fa");
    EXPECT_EQ(fa.first().label, QString::fromUtf8("فارسی"));
    // The list carries the code in capitals, while the lookups in these tests take it in lower
    // case.
    EXPECT_EQ(fa.first().code, QStringLiteral("FA"));
}

TEST(AiOptions, LanguageValuesAndCodesBecomeTheTablesCodeByExactMatch)
{
    // Both a value and a code are accepted, so converting twice does no harm: greek gives el, and
    // el stays el. Case counts: "Persian" matches nothing and becomes en, just as "klingon" does.
    const std::pair<const char *, const char *> cases[] = {
        {"english", "en"}, {"en", "en"}, {"Persian", "en"}, {"persian", "fa"}, {"fa", "fa"}, {"german", "de"}, {"norsk", "no"},
        {"greek", "el"},   {"el", "el"}, {"klingon", "en"}, {"", "en"},       {"arabic", "ar"},
    };
    for (const auto &[value, code] : cases)
        EXPECT_EQ(LanguageUtils::convertLanguageCode(QString::fromLatin1(value)), QString::fromLatin1(code)) << value;
}

TEST(AiOptions, TheSubjectPicksItsRowByTheFirstKeywordItHolds)
{
    struct Case {
        QString subject;
        QStringList ids;
    };
    const QStringList defaults = {"detailed", "concepts", "examples", "questions"};
    const QStringList math = {"formulas", "problems", "theory", "applications"};
    const QStringList withArticles = {"articles", "verbs", "grammar", "vocabulary"};
    const QStringList withoutArticles = {"grammar", "vocabulary", "pronunciation", "idioms"};
    // Keywords match inside words and regardless of case: "MATH" finds the math row, and "smart
    // notes" gets the art row because "smart" contains "art". A text with several keywords still
    // gets one row: "art history" gives that of art and "physics and astronomy" that of physics,
    // though astronomy has its own. A text without a keyword gets the defaults.
    const Case cases[] = {
        {"", defaults},
        {"languages", defaults},
        {"MATH", math},
        {QString::fromUtf8("ریاضی پایه"), math},
        {"physics and astronomy", {"laws", "experiments", "problems", "concepts"}},
        {"art history", {"techniques", "history", "analysis", "practice"}},
        {"smart notes", {"techniques", "history", "analysis", "practice"}},
        {"elvish", withArticles},
        {"norsk", withArticles},
        {"english", withoutArticles},
        {"arabic", withoutArticles},
        {"russian", withoutArticles},
        {"korean", {"characters", "tones", "radicals", "culture"}},
        {"politics", {"systems", "theories", "institutions", "events"}},
        {"astronomy", {"celestial", "physics", "observation", "cosmology"}},
        {"gardening", defaults},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(AIOptionsService::getTopicSpecificOptions(c.subject, "en")), c.ids) << c.subject.toStdString();
}

TEST(AiOptions, LabelsFollowTheCardLanguage)
{
    // The value is converted first, because the option service takes a code: german becomes de.
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("physics", LanguageUtils::convertLanguageCode("german"))),
              (QStringList{"Gesetze und Formeln", "Experimente und Phänomene", "Problemlösung und Berechnungen", "Grundlegende Konzepte"}));
    const QStringList chemistryEn = {"Reactions and Equations", "Structures and Molecular Formulas", "Laboratory Methods",
                                     "Principles and Theories"};
    // Chinese has no labels of its own for this row and reads the English ones.
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("chemistry", "zh")), chemistryEn);
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("chemistry", "ar")),
              labels(AIOptionsService::getTopicSpecificOptions("chemistry", "fa")));
    // Without this the comparison above would also hold if both Arabic and Persian fell back to
    // English.
    EXPECT_NE(labels(AIOptionsService::getTopicSpecificOptions("chemistry", "fa")), chemistryEn);
    // The default options carry their own labels.
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("", "de")).first(), QStringLiteral("Detaillierte Erklärungen"));
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("", "fa")).first(), QString::fromUtf8("توضیحات تشریحی"));
    // The default options have German and Persian labels too, but Spanish reads the English ones.
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("", "es")).first(), QStringLiteral("Detailed Explanations"));
    // An id that several rows share reads differently in each.
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("math", "en")).first(), QStringLiteral("Formulas and Mathematical Relations"));
    EXPECT_EQ(labels(AIOptionsService::getTopicSpecificOptions("electronics", "en"))[2], QStringLiteral("Formulas and Calculations"));
    const QStringList politics = labels(AIOptionsService::getTopicSpecificOptions("politics", "en"));
    EXPECT_EQ(politics.first(), QStringLiteral("Political Systems and Structures"));
    EXPECT_NE(politics.first(), labels(AIOptionsService::getTopicSpecificOptions("biology", "en")).first());
}

TEST(AiOptions, EveryLabelKeyOfTheTopicsIsInAllThreeTablesAndTheOthersShareThem)
{
    const QStringList keys = AIOptionsService::labelKeys();
    // The exact counts make a key that is added or removed show up here, so they change together
    // with the topic rows.
    EXPECT_EQ(keys.size(), 118) << "117 keys and the politics row's own";
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "no key twice";
    for (const LabelTable *table : {&TranslationsEn::translations(), &TranslationsDe::translations(), &TranslationsFa::translations()}) {
        // One more than the 118 keys: each table holds one entry that labelKeys does not list.
        EXPECT_EQ(table->size(), 119);
        // Trimmed, so that a label made of blanks fails as well.
        for (const QString &key : keys)
            EXPECT_FALSE(table->value(key).trimmed().isEmpty()) << key.toStdString();
    }
    // Each option shows a label of its table, never its bare key.
    const char *subjects[] = {"math", "physics", "chemistry", "biology", "computer", "electronic", "engineering", "medicine",
                              "psychology", "art", "history", "economics", "literature", "german", "english", "korean",
                              "law", "religion", "geography", "politics", "sociology", "philosophy", "management", "film",
                              "music", "design", "environment", "fitness", "culinary", "astronomy"};
    QSet<QString> seenRows;
    for (const char *subject : subjects) {
        const QList<FocusOption> options = AIOptionsService::getTopicSpecificOptions(subject, "de");
        // The joined ids serve as the row's identity. Thirty subjects must give thirty different
        // strings, so a keyword that catches another subject's text, or two rows with the same
        // ids, lowers the count.
        seenRows.insert(ids(options).join(','));
        for (const FocusOption &o : options)
            EXPECT_NE(o.label, o.id) << subject << ": " << o.id.toStdString();
    }
    EXPECT_EQ(seenRows.size(), 30) << "each subject reaches its own row";
    // The escape is a zero-width non-joiner, which belongs to the Persian spelling; without it the
    // strings differ.
    EXPECT_EQ(TranslationsFa::translations().value("formulas"), QString::fromUtf8("فرمول\u200cها و روابط ریاضی"));
    EXPECT_EQ(TranslationsDe::translations().value("articled"), QStringLiteral("Artikel und Bestimmungswörter"));
    // Addresses are compared, so these languages must return the very same table, not a copy with
    // equal text.
    EXPECT_EQ(&TranslationsEs::translations(), &TranslationsEn::translations());
    EXPECT_EQ(&TranslationsEl::translations(), &TranslationsEn::translations());
    EXPECT_EQ(&TranslationsAr::translations(), &TranslationsFa::translations());
    // Unknown input ends differently by entry point: convertLanguageCode turns "klingon" into en,
    // while an unknown code given straight to this lookup reads Persian. Convert a value before
    // asking for labels.
    EXPECT_EQ(&AIOptionsService::_getTranslations("pt"), &TranslationsFa::translations()) << "an unknown code reads Persian";
}

TEST(AiOptions, FocusIconsFallBackToCategory)
{
    EXPECT_EQ(FocusIconUtils::getIconForFocus("formulas"), QStringLiteral("functions"));
    EXPECT_EQ(FocusIconUtils::getIconForFocus("idioms"), QStringLiteral("format_quote"));
    // "detailed" is a real option id from the default row, yet it shows the same icon as an empty
    // id.
    EXPECT_EQ(FocusIconUtils::getIconForFocus("detailed"), QStringLiteral("category"));
    EXPECT_EQ(FocusIconUtils::getIconForFocus(""), QStringLiteral("category"));
}

/*
 * Turns the free text of a deck's subject into four focus options labelled in the card language.
 * The language code first selects a label table; the lower-cased subject is then tried against the
 * topic rows in order, and the first row that matches supplies the option ids and label keys. An
 * empty subject, or one that no row matches, gets four general options whose wording is kept here
 * and not in the label tables. The functions are static and work on constant data, so calls do not
 * affect one another.
 */
#include "features/ai/ai_options_service.h"

#include <initializer_list>

namespace {

struct Option
{
    const char *id;
    // Set where another topic uses the same id with a different label. The id stays the short one,
    // so the rest of the program still sees `problems` for physics.
    const char *labelKey; // null: the id is the key
};

// `none` means that the row's own keywords decide. The other values hand the decision to one of
// the _is... functions and leave the keywords unread, which is why those rows have an empty list.
enum class LanguageTest { none, withArticles, withoutArticles, asian };

struct Topic
{
    // The list only points at its elements. They live as long as kTopics because each row is
    // aggregate-initialized in place; a constructor taking the list as a parameter would leave it
    // dangling.
    std::initializer_list<const char *> keywords;
    LanguageTest test;
    // Each row has to fill all four places. A shorter row compiles, but its last entry would have
    // a null id and still be handed out, as an option with an empty id and label.
    Option options[4];
};

// First match wins, by substring of the lower-cased subject, so order matters ("art" in row 10
// catches every subject that holds those letters).
const Topic kTopics[] = {
    {{"math", "ریاضی"}, LanguageTest::none, {{"formulas", nullptr}, {"problems", nullptr}, {"theory", nullptr}, {"applications", nullptr}}},
    {{"physics", "فیزیک"}, LanguageTest::none, {{"laws", nullptr}, {"experiments", nullptr}, {"problems", "problems_physics"}, {"concepts", nullptr}}},
    {{"chemistry", "شیمی"}, LanguageTest::none, {{"reactions", nullptr}, {"structures", nullptr}, {"lab_methods", nullptr}, {"principles", nullptr}}},
    {{"biology", "زیست"}, LanguageTest::none, {{"systems", nullptr}, {"terminology", nullptr}, {"diagrams", nullptr}, {"processes", nullptr}}},
    {{"computer", "کامپیوتر", "programming", "برنامه"}, LanguageTest::none,
     {{"algorithms", nullptr}, {"code_examples", nullptr}, {"concepts", "concepts_cs"}, {"debugging", nullptr}}},
    {{"electronic", "الکترونیک"}, LanguageTest::none,
     {{"circuits", nullptr}, {"components", nullptr}, {"formulas", "formulas_electronics"}, {"examples", nullptr}}},
    {{"engineering", "مهندسی"}, LanguageTest::none, {{"design", nullptr}, {"calculations", nullptr}, {"principles", "principles_eng"}, {"standards", nullptr}}},
    {{"medicine", "medical", "پزشکی"}, LanguageTest::none, {{"diseases", nullptr}, {"anatomy", nullptr}, {"pharmacology", nullptr}, {"diagnosis", nullptr}}},
    {{"psychology", "psych", "روانشناسی"}, LanguageTest::none, {{"theories", nullptr}, {"disorders", nullptr}, {"therapy", nullptr}, {"research", nullptr}}},
    {{"art", "هنر"}, LanguageTest::none, {{"techniques", nullptr}, {"history", nullptr}, {"analysis", nullptr}, {"practice", nullptr}}},
    {{"history", "تاریخ"}, LanguageTest::none, {{"events", nullptr}, {"figures", nullptr}, {"causes_effects", nullptr}, {"timelines", nullptr}}},
    {{"economics", "اقتصاد"}, LanguageTest::none, {{"models", nullptr}, {"calculations", "calculations_econ"}, {"policies", nullptr}, {"markets", nullptr}}},
    {{"literature", "ادبیات"}, LanguageTest::none, {{"authors", nullptr}, {"analysis", "analysis_lit"}, {"genres", nullptr}, {"contexts", nullptr}}},
    {{}, LanguageTest::withArticles, {{"articles", "articled"}, {"verbs", nullptr}, {"grammar", nullptr}, {"vocabulary", nullptr}}},
    {{}, LanguageTest::withoutArticles, {{"grammar", nullptr}, {"vocabulary", nullptr}, {"pronunciation", nullptr}, {"idioms", nullptr}}},
    {{}, LanguageTest::asian, {{"characters", nullptr}, {"tones", nullptr}, {"radicals", nullptr}, {"culture", nullptr}}},
    {{"law", "حقوق"}, LanguageTest::none, {{"codes", nullptr}, {"cases", nullptr}, {"procedures", nullptr}, {"terms", nullptr}}},
    {{"religion", "دین", "مذهب"}, LanguageTest::none,
     {{"texts", nullptr}, {"principles", "principles_religion"}, {"history", "history_religion"}, {"interpretations", nullptr}}},
    {{"geography", "جغرافی"}, LanguageTest::none, {{"maps", nullptr}, {"physical", nullptr}, {"human", nullptr}, {"environmental", nullptr}}},
    {{"politics", "سیاس"}, LanguageTest::none,
     {{"systems", "systems_politics"}, {"theories", "theories_politics"}, {"institutions", nullptr}, {"events", "events_politics"}}},
    {{"sociology", "جامعه"}, LanguageTest::none,
     {{"theories", "theories_sociology"}, {"research_methods", nullptr}, {"social_phenomena", nullptr}, {"structures", "structures_social"}}},
    {{"philosophy", "فلسفه"}, LanguageTest::none,
     {{"philosophers", nullptr}, {"arguments", nullptr}, {"schools", nullptr}, {"concepts", "concepts_philosophy"}}},
    {{"management", "بازاریابی"}, LanguageTest::none, {{"strategies", nullptr}, {"analysis", "analysis_market"}, {"consumer", nullptr}, {"campaigns", nullptr}}},
    {{"film", "cinema", "فیلم", "سینما"}, LanguageTest::none,
     {{"directing", nullptr}, {"cinematography", nullptr}, {"analysis", "analysis_film"}, {"history", "history_film"}}},
    {{"music", "موسیقی"}, LanguageTest::none, {{"theory", "theory_music"}, {"instruments", nullptr}, {"composers", nullptr}, {"genres", "genres_music"}}},
    {{"design", "طراحی"}, LanguageTest::none, {{"principles", "principles_design"}, {"tools", nullptr}, {"process", nullptr}, {"critique", nullptr}}},
    {{"environment", "محیط زیست"}, LanguageTest::none, {{"ecosystems", nullptr}, {"pollution", nullptr}, {"conservation", nullptr}, {"climate", nullptr}}},
    {{"fitness", "sport", "ورزش", "تناسب"}, LanguageTest::none, {{"exercises", nullptr}, {"nutrition", nullptr}, {"physiology", nullptr}, {"training", nullptr}}},
    {{"culinary", "cooking", "آشپزی"}, LanguageTest::none,
     {{"recipes", nullptr}, {"techniques", "techniques_culinary"}, {"ingredients", nullptr}, {"equipment", nullptr}}},
    {{"astronomy", "نجوم"}, LanguageTest::none, {{"celestial", nullptr}, {"physics", "physics_astro"}, {"observation", nullptr}, {"cosmology", nullptr}}},
};

// Plain substring search, case-sensitive, so the text must already be in lower case to meet the
// lower-case words. An empty list gives false.
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (text.contains(QString::fromUtf8(w)))
            return true;
    return false;
}

bool matches(const Topic &topic, const QString &subject)
{
    switch (topic.test) {
    case LanguageTest::withArticles:
        return AIOptionsService::_isLanguageWithArticles(subject);
    case LanguageTest::withoutArticles:
        return AIOptionsService::_isLanguageWithoutArticles(subject);
    case LanguageTest::asian:
        return AIOptionsService::_isAsianLanguage(subject);
    // Leaves the switch for the keyword search below.
    case LanguageTest::none:
        break;
    }
    return containsAny(subject, topic.keywords);
}

} // namespace

bool AIOptionsService::_isLanguageWithArticles(const QString &text)
{
    return containsAny(text, {"german", "آلمانی", "french", "فرانسوی", "spanish", "اسپانیایی", "italian", "ایتالیایی", "dutch",
                              "هلندی", "swedish", "سوئدی", "norsk", "نروژی", "elvish", "الفی"});
}

// Tried after the row for languages with articles, so "german and english" gets that row's options
// and never reaches this test.
bool AIOptionsService::_isLanguageWithoutArticles(const QString &text)
{
    return containsAny(text, {"english", "انگلیسی", "turkish", "ترکی", "arabic", "عربی", "greek", "یونانی", "russian", "روسی"});
}

bool AIOptionsService::_isAsianLanguage(const QString &text)
{
    return containsAny(text, {"chinese", "چینی", "japanese", "ژاپنی", "korean", "کره"});
}

// Compares codes exactly, so only the lower-case two-letter form is found. Any other code gets the
// Persian table, unlike convertLanguageCode(), which ends in "en".
const LabelTable &AIOptionsService::_getTranslations(const QString &code)
{
    using Get = const LabelTable &(*)();
    // Holds functions and not tables, so that only the table of the requested language is built.
    static const std::pair<const char *, Get> byCode[] = {
        {"fa", TranslationsFa::translations}, {"en", TranslationsEn::translations}, {"de", TranslationsDe::translations},
        {"es", TranslationsEs::translations}, {"fr", TranslationsFr::translations}, {"ar", TranslationsAr::translations},
        {"it", TranslationsIt::translations}, {"zh", TranslationsZh::translations}, {"ru", TranslationsRu::translations},
        {"ja", TranslationsJa::translations}, {"ko", TranslationsKo::translations}, {"tr", TranslationsTr::translations},
        {"nl", TranslationsNl::translations}, {"sv", TranslationsSv::translations}, {"no", TranslationsNo::translations},
        {"el", TranslationsEl::translations},
    };
    for (const auto &[c, get] : byCode)
        if (code == QLatin1String(c))
            return get();
    return TranslationsFa::translations();
}

QList<FocusOption> AIOptionsService::_getDefaultOptions(const LabelTable &table)
{
    // The language of the table, not of the request: for "es" this is "en", because Spanish
    // borrows the English table.
    const QString lang = table.value(QStringLiteral("lang"));
    struct Row
    {
        const char *id, *en, *de, *fa;
    };
    // The ids `concepts` and `examples` also occur among the topics, but their labels differ:
    // `examples` is "Practical Examples" here and "Examples and Repair" for electronics.
    static const Row rows[] = {
        {"detailed", "Detailed Explanations", "Detaillierte Erklärungen", "توضیحات تشریحی"},
        {"concepts", "Core Concepts", "Kernkonzepte", "مفاهیم اصلی"},
        {"examples", "Practical Examples", "Praktische Beispiele", "مثال\u200cهای کاربردی"},
        {"questions", "Key Questions", "Schlüsselfragen", "سوالات کلیدی"},
    };
    QList<FocusOption> out;
    for (const Row &r : rows) {
        // English is the last choice, so it also covers a table that has no `lang` entry.
        const char *label = lang == QLatin1String("fa") ? r.fa : lang == QLatin1String("de") ? r.de : r.en;
        out.append({QString::fromLatin1(r.id), QString::fromUtf8(label)});
    }
    return out;
}

QList<FocusOption> AIOptionsService::getTopicSpecificOptions(const QString &subject, const QString &code)
{
    // Fetched before the subject is looked at, since both the default and the topic path need it.
    const LabelTable &table = _getTranslations(code);
    if (subject.isEmpty())
        return _getDefaultOptions(table);
    const QString lower = subject.toLower();
    // Row order settles subjects that fit several rows. "Computer Engineering" contains "computer"
    // and stops at the fifth row before "engineering" is tried; "German Literature" stops at
    // literature and never reaches the language rows.
    for (const Topic &topic : kTopics) {
        if (!matches(topic, lower))
            continue;
        QList<FocusOption> out;
        for (const Option &o : topic.options) {
            const QString id = QString::fromLatin1(o.id);
            const QString key = o.labelKey ? QString::fromLatin1(o.labelKey) : id;
            // For "physics" and "de", the second option has the id `problems` and the key
            // `problems_physics`, which gives "Problemlösung und Berechnungen". A key missing from
            // the table is shown as it is, so a misspelt key appears as a raw label and not as an
            // empty one.
            out.append({id, table.value(key, key)});
        }
        return out;
    }
    return _getDefaultOptions(table);
}

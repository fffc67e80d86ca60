// The deck subject names: the wording each language is bound to.
#include "catalogue_texts.h"

namespace {

TEST(SubjectNames, LanguagesKeepTheirBoundWording)
{
    // Just the listed pairs are checked here, so a language missing under a key can change without
    // failing this test. Norwegian and Swedish often differ by a single letter (Miljø and Miljö,
    // Matlaging and Matlagning), so an entry copied from one to the other is wrong.
    expectTexts({
        // Each language names itself in its own word.
        {"de", "subjectsGerman", "Deutsch"},
        {"no", "subjectsNorwegian", "Norsk"},
        {"es", "subjectsSpanish", "Español"},
        {"ja", "subjectsJapanese", "日本語"},
        // Environment against ecology.
        {"el", "subjectsEco", "Περιβάλλον"},
        {"ar", "subjectsEco", "البيئة"},
        {"fa", "subjectsEco", "محیط زیست"},
        {"ja", "subjectsEco", "環境"},
        {"no", "subjectsEco", "Miljø"},
        {"sv", "subjectsEco", "Miljö"},
        {"tr", "subjectsEco", "Çevre"},
        {"de", "subjectsEco", "Ökologie"},
        {"es", "subjectsEco", "Ecología"},
        {"fr", "subjectsEco", "Écologie"},
        {"it", "subjectsEco", "Ecologia"},
        {"ko", "subjectsEco", "생태학"},
        {"ru", "subjectsEco", "Экология"},
        {"zh", "subjectsEco", "生态学"},
        // Computer science, engineering, short forms of mathematics.
        {"de", "subjectsComputer", "Informatik"},
        {"es", "subjectsComputer", "Informática"},
        {"fr", "subjectsComputer", "Informatique"},
        {"it", "subjectsComputer", "Informatica"},
        {"ru", "subjectsComputer", "Информатика"},
        {"sv", "subjectsComputer", "Datavetenskap"},
        {"no", "subjectsComputer", "Data"},
        {"de", "subjectsTech", "Technik"},
        {"sv", "subjectsTech", "Teknik"},
        {"es", "subjectsTech", "Tecnología"},
        {"ru", "subjectsTech", "Технологии"},
        {"zh", "subjectsTech", "科技"},
        {"en", "subjectsMath", "Math"},
        {"fr", "subjectsMath", "Maths"},
        {"no", "subjectsMath", "Matte"},
        {"nl", "subjectsMath", "Wiskunde"},
        // Disciplines and cooking.
        {"ru", "subjectsPolitics", "Политология"},
        {"ru", "subjectsReligion", "Религиоведение"},
        {"it", "subjectsLaw", "Giurisprudenza"},
        {"de", "subjectsEconomics", "Wirtschaft"},
        {"es", "subjectsCulinary", "Gastronomía"},
        {"it", "subjectsCulinary", "Cucina"},
        {"no", "subjectsCulinary", "Matlaging"},
        {"sv", "subjectsCulinary", "Matlagning"},
        {"tr", "subjectsCulinary", "Mutfak Sanatı"},
        {"nl", "subjectsCinema", "Film"},
        {"no", "subjectsCinema", "Film"},
        {"sv", "subjectsCinema", "Film"},
        // Dutch school words; Chinese without the 学 suffix.
        {"nl", "subjectsChemistry", "Scheikunde"},
        {"nl", "subjectsPhysics", "Natuurkunde"},
        {"nl", "subjectsGeography", "Aardrijkskunde"},
        {"nl", "subjectsMedicine", "Geneeskunde"},
        {"nl", "subjectsLinguistics", "Taalkunde"},
        {"zh", "subjectsChinese", "中文"},
        {"zh", "subjectsBiology", "生物"},
        {"zh", "subjectsPhysics", "物理"},
        {"zh", "subjectsGeography", "地理"},
        // Persian keeps the zero-width non-joiner inside the word.
        {"fa", "subjectsBiology", "زیست\u200cشناسی"},
        {"fa", "subjectsPsychology", "روان\u200cشناسی"},
    });
}

TEST(SubjectNames, SomeNamesStayInTheirEnglishForm)
{
    struct Kept {
        const char *key;
        const char *english;
        // An initializer_list only points at its elements. They live as long as the kept array
        // because each entry is brace-initialised in place; a Kept copied out of this test would
        // point at elements that are gone.
        std::initializer_list<const char *> langs;
    };
    // A language belongs in a row only while it uses the English word. The same key has a word of
    // its own elsewhere: subjectsTech is Tech in French but Technik in German, and
    // subjectsComputer is Computer in Dutch but Informatik in German.
    const Kept kept[] = {
        {"subjectsFitness", "Fitness", {"de", "el", "es", "fr", "it", "nl", "no", "sv", "tr"}},
        {"subjectsDesign", "Design", {"de", "fr", "it", "nl", "no", "sv"}},
        {"subjectsManagement", "Management", {"de", "it", "nl", "sv"}},
        {"subjectsTech", "Tech", {"fr"}},
        {"subjectsEco", "Eco", {"nl"}},
        {"subjectsComputer", "Computer", {"nl"}},
    };
    // fromLatin1 is enough because the English forms are plain ASCII. Language and key both go
    // into the failure message, as one row covers up to nine languages.
    for (const Kept &k : kept)
        for (const char *lang : k.langs)
            EXPECT_EQ(constantText(lang, k.key), QString::fromLatin1(k.english)) << lang << " " << k.key;
}

TEST(SubjectNames, ChineseLanguageNamesEndInTheWordForLanguageExceptChineseItself)
{
    // The fifteen keys are listed by hand, so a new language subject isn't covered until its key
    // is added here. The invented Elvish follows the same rule as the real languages.
    const char *languages[] = {"subjectsEnglish", "subjectsFrench", "subjectsGerman", "subjectsSpanish",
                               "subjectsArabic", "subjectsJapanese", "subjectsRussian", "subjectsItalian",
                               "subjectsTurkish", "subjectsDutch", "subjectsSwedish", "subjectsGreek",
                               "subjectsKorean", "subjectsElvish", "subjectsNorwegian"};
    for (const char *key : languages)
        EXPECT_TRUE(constantText("zh", key).endsWith(QStringLiteral("语"))) << key;
    // The name is 中文, pinned in the first test, and it ends in 文. Changing it to a name that ends
    // in 语 would fail both tests, so they have to be changed together.
    EXPECT_FALSE(constantText("zh", "subjectsChinese").endsWith(QStringLiteral("语")));
}

} // namespace

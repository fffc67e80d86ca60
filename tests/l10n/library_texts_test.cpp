// The shared deck library's texts.
#include "catalogue_texts.h"

namespace {

// Eight languages are compared in full and the other eight only for the marks around the title, so
// their wording can change while their quoting cannot.
TEST(LibraryTexts, TheCopiedDecksTitleIsQuotedTheWayEachLanguageDoes)
{
    struct Case {
        const char *lang;
        const char *biology; // librarySuccessfullyAdded("Biology")
    };
    // Marks are chosen per text, not per language: Chinese has corner brackets here but straight
    // marks in the question before deleting a deck. A change to one message should not be copied
    // to the other by rule.
    const Case cases[] = {
        {"en", "Successfully added \"Biology\" to home"},
        {"de", "\"Biology\" wurde erfolgreich hinzugefügt"},
        {"ar", "تمت إضافة \"Biology\" للرئيسية بنجاح"},
        {"fa", "\"Biology\" با موفقیت به صفحه اصلی اضافه شد"},
        {"ja", "「Biology」をホームに追加しました"},
        {"zh", "已成功将「Biology」添加到首页"},
        {"ru", "«Biology» добавлена на главную"},
        {"tr", "\"Biology\" ana sayfaya başarıyla eklendi"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalogueFor(c.lang)->librarySuccessfullyAdded(QStringLiteral("Biology")), QString::fromUtf8(c.biology)) << c.lang;
    // Straight double quotation marks everywhere else; an empty title still shows both marks.
    for (const char *lang : {"el", "es", "fr", "it", "ko", "nl", "no", "sv"})
        EXPECT_TRUE(catalogueFor(lang)->librarySuccessfullyAdded(QStringLiteral("Biology")).contains(QStringLiteral("\"Biology\""))) << lang;
    EXPECT_EQ(catalogueFor("en")->librarySuccessfullyAdded(QString()), QStringLiteral("Successfully added \"\" to home"));
    // The Japanese brackets belong to the template and not to the title, so they remain as an
    // empty pair.
    EXPECT_EQ(catalogueFor("ja")->librarySuccessfullyAdded(QString()), QStringLiteral("「」をホームに追加しました"));
}

// The same language is named in the library's language choice and in the subject list, and the two
// keys have to be changed together or this test fails.
TEST(LibraryTexts, LanguageNamesAreTheSubjectNamesOfTheSameLanguages)
{
    expectSameTexts({
        {"libraryLangEnglish", "subjectsEnglish", {}},
        {"libraryLangGerman", "subjectsGerman", {}},
        {"libraryLangFrench", "subjectsFrench", {}},
        {"libraryLangSpanish", "subjectsSpanish", {}},
        {"subjectsArts", "categoryArts", {}},
    });
    // Through the equalities above, the Spanish, German and French rows also fix the matching
    // subject names. Persian has no pair there, so its name is pinned only by these rows, once in
    // Persian and once in Turkish.
    expectTexts({
        {"es", "libraryLangSpanish", "Español"},
        {"de", "libraryLangGerman", "Deutsch"},
        {"fr", "libraryLangFrench", "Français"},
        {"fa", "libraryLangPersian", "فارسی"},
        {"tr", "libraryLangPersian", "Farsça"},
    });
}

TEST(LibraryTexts, LanguagesKeepTheirBoundWording)
{
    // Keys that share an English word can part in translation. Russian has коробку in the failure
    // message but Наборы for the list of decks, and French has boîte against Jeux, so neither can
    // be filled in from the other.
    expectTexts({
        {"it", "libraryDownloads", "download"},
        {"ru", "libraryDownloads", "загрузок"},
        {"de", "libraryFailedToAdd", "Deck konnte nicht hinzugefügt werden"},
        {"es", "libraryFailedToAdd", "Error el añadir la mazo al inicio"},
        {"fr", "libraryFailedToAdd", "Échec de l'ajout de la boîte à l'accueil"},
        {"ja", "libraryFailedToAdd", "ボックスの追加に失敗しました"},
        {"ru", "libraryFailedToAdd", "Не удалось добавить коробку"},
        {"zh", "libraryFailedToAdd", "添加卡盒到首页失败"},
        {"fa", "libraryDecks", "جعبه\u200cها"},
        {"zh", "libraryDecks", "卡盒"},
        {"ar", "libraryDecks", "المجموعات"},
        {"fr", "libraryDecks", "Jeux"},
        {"ru", "libraryDecks", "Наборы"},
        {"fr", "librarySampleCards", "Aperçu des cartes"},
        {"de", "librarySampleCards", "Beispielkarten"},
        {"es", "librarySampleCards", "Tarjetas de muestra"},
        {"ja", "librarySampleCards", "サンプルカード"},
        {"de", "libraryPrimaryLanguage", "Was ist deine Muttersprache?"},
        {"fr", "libraryPrimaryLanguage", "Quelle est votre langue maternelle ?"},
        {"ja", "libraryPrimaryLanguage", "あなたの母国語は？"},
    });
    // Greek, Russian, Japanese and German leave out "to home"; the others name it.
    const TermCase home[] = {{"ar", "الرئيسية"}, {"en", "home"}, {"es", "inicio"}, {"fa", "صفحه اصلی"},
                             {"fr", "accueil"}, {"it", "home"}, {"ko", "홈"}, {"nl", "home"}, {"no", "hjem"},
                             {"sv", "startsidan"}, {"tr", "ana sayfa"}, {"zh", "首页"}};
    // The terms are matched without regard to case and may stand anywhere in the sentence, so only
    // the mention of the home screen is fixed, not its place or form.
    for (const TermCase &t : home)
        EXPECT_TRUE(constantText(t.lang, "libraryFailedToAdd").contains(QString::fromUtf8(t.stem), Qt::CaseInsensitive)) << t.lang;
    // This holds for the failure message alone. The Russian and Japanese success messages do name
    // the home screen, with главную and ホーム, so the two messages cannot be aligned without
    // breaking a test.
    const TermCase noHome[] = {{"el", "αρχικ"}, {"ru", "главн"}, {"ja", "ホーム"}, {"de", "Startseite"}};
    // Stems make the ban wide enough: главн covers главная as well as главную, where a full word
    // would let the other form through.
    for (const TermCase &t : noHome)
        EXPECT_FALSE(constantText(t.lang, "libraryFailedToAdd").contains(QString::fromUtf8(t.stem), Qt::CaseInsensitive)) << t.lang;
    // Deck in English, German and Spanish, a collection in Arabic, a box elsewhere.
    expectTermInKeys({"libraryFailedToAdd", "libraryErrorAdding"},
                     {{"en", "deck"}, {"de", "Deck"}, {"es", "mazo"}, {"ar", "مجموع"}, {"el", "κουτ"}, {"fa", "جعبه"},
                      {"fr", "boîte"}, {"it", "box"}, {"ja", "ボックス"}, {"ko", "박스"}, {"nl", "box"}, {"no", "boks"},
                      {"ru", "короб"}, {"sv", "låd"}, {"tr", "kutu"}, {"zh", "卡盒"}});
    // Browsing the library uses the word for a deck of cards.
    expectTermInKeys({"libraryDecks", "librarySelectSubjectToViewDecks", "libraryNoDecksFound"},
                     {{"ar", "مجموع"}, {"de", "Deck"}, {"el", "τράπουλ"}, {"en", "deck"}, {"es", "mazo"}, {"fr", "jeu"},
                      {"it", "mazz"}, {"ja", "デッキ"}, {"ko", "덱"}, {"nl", "deck"}, {"no", "kortsett"}, {"ru", "набор"},
                      {"sv", "kortle"}, {"tr", "deste"}, {"zh", "卡盒"}});
}

} // namespace

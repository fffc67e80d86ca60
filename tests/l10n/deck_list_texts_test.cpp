// The deck list, folder and deck-editing texts.
#include "catalogue_texts.h"

namespace {

// Every language gets its full deletion text, and the archive text is then measured against that
// text, so one table of expected strings guards the quoting and line break of both prompts.
TEST(DeckListTexts, ConfirmationsQuoteTheTitleAndBreakTheLineTheWayEachLanguageDoes)
{
    struct ConfirmCase {
        const char *lang;
        const char *deleteText; // boxDeleteConfirm("Biology")
    };
    // The rows differ in more than words. Japanese and Korean break the line after the title,
    // Turkish has no break, and the rest break before it. Russian and Japanese use their own
    // quotation marks. The title follows a mark in each row, which the slicing below depends on.
    const ConfirmCase cases[] = {
        {"ar", "هل أنت متأكد من رغبتك في حذف\n\"Biology\"؟"},
        {"de", "Bist du sicher, dass du\n\"Biology\" löschen möchtest?"},
        {"el", "Είστε σίγουροι ότι θέλετε να διαγράψετε\n\"Biology\";"},
        {"en", "Are you sure you want to delete\n\"Biology\"?"},
        {"es", "¿Estás seguro de que quieres eliminar\n\"Biology\"?"},
        {"fa", "آیا مطمئن هستید که می\u200cخواهید\n\"Biology\" را حذف کنید؟"},
        {"fr", "Êtes-vous sûr de vouloir supprimer\n\"Biology\" ?"},
        {"it", "Sei sicuro di voler eliminare\n\"Biology\"?"},
        {"ja", "本当に「Biology」を\n削除しますか？"},
        {"ko", "정말로 \"Biology\"을(를)\n삭제하시겠습니까?"},
        {"nl", "Weet je zeker dat je\n\"Biology\" wilt verwijderen?"},
        {"no", "Er du sikker på at du vil slette\n\"Biology\"?"},
        {"ru", "Вы уверены, что хотите удалить\n«Biology»?"},
        {"sv", "Är du säker på att du vill radera\n\"Biology\"?"},
        {"tr", "\"Biology\" kutusunu silmek istediğinizden emin misiniz?"},
        {"zh", "确定要删除\n\"Biology\"吗？"},
    };
    const QString title = QStringLiteral("Biology");
    for (const ConfirmCase &c : cases) {
        const auto l10n = catalogueFor(c.lang);
        const QString expected = QString::fromUtf8(c.deleteText);
        // The language goes into the failure message because all rows run through the same line,
        // and the expectation does not stop the loop, so one run reports each language that
        // differs.
        EXPECT_EQ(l10n->boxDeleteConfirm(title), expected) << c.lang;
        // The archive message quotes and breaks the same way: the same marks around the title,
        // the line break at the same side of it.
        const QString archive = l10n->boxArchiveConfirm(title);
        // The marks are read out of the expected deletion text instead of being listed again. For
        // Turkish the title starts at index 1, so the opening mark is the character at 0 and the
        // closing one is at 1 + 7 = 8. A new row needs a character before the title, or at - 1
        // falls outside the text.
        const qsizetype at = expected.indexOf(title);
        const QString opening = expected.mid(at - 1, 1);
        const QString closing = expected.mid(at + title.size(), 1);
        EXPECT_TRUE(archive.contains(opening + title + closing)) << c.lang << ": " << archive.toStdString();
        // Compares on which side of the title the break falls. A text without a break gives -1,
        // which counts as before the title, so Turkish would pass here even if its archive text
        // broke ahead of the title.
        EXPECT_EQ(archive.indexOf(QLatin1Char('\n')) < archive.indexOf(title),
                  expected.indexOf(QLatin1Char('\n')) < expected.indexOf(title)) << c.lang;
        // Closes that gap: both texts have a line break or neither has one.
        EXPECT_EQ(archive.contains(QLatin1Char('\n')), expected.contains(QLatin1Char('\n'))) << c.lang;
    }
    // The loop compares only the shape of the archive message, so the English one is pinned here
    // word for word.
    EXPECT_EQ(catalogueFor("en")->boxArchiveConfirm(title),
              QStringLiteral("Are you sure you want to archive this deck\n\"Biology\"?"));
}

// Covers the templates that take a count, a title or a module name. The languages are picked for
// where they put the argument: at the start, in the middle, or joined to the next word.
TEST(DeckListTexts, SyncMessagesPlaceCountsInEachLanguagesOrder)
{
    const auto en = catalogueFor("en");
    // One deck takes the singular and four take the plural, so the count has to choose the noun as
    // well as fill the number.
    EXPECT_EQ(en->syncUpdatedBoxes(1), QStringLiteral("Updated 1 deck"));
    EXPECT_EQ(en->syncUpdatedBoxes(4), QStringLiteral("Updated 4 decks"));
    // A sync that has not moved yet still shows its zero, as 0/25. The title goes in without
    // quotation marks, unlike in the confirmations.
    EXPECT_EQ(en->homeSyncingCards(QStringLiteral("Biology"), 0, 25), QStringLiteral("Syncing cards for Biology (0/25)"));
    EXPECT_EQ(en->syncPreparingBoxes(3), QStringLiteral("Preparing to sync 3 boxes..."));
    EXPECT_EQ(en->dialogModuleAvailableSoon(QStringLiteral("ai")), QStringLiteral("The ai module will be available soon"));

    const auto ja = catalogueFor("ja");
    // Japanese starts with the count and puts no space after it, while the Chinese text below sets
    // the number off with a space on both sides.
    EXPECT_EQ(ja->syncUpdatedBoxes(4), QStringLiteral("4ボックスを更新しました"));
    EXPECT_EQ(ja->homeSyncingCards(QStringLiteral("Biology"), 0, 25), QStringLiteral("Biologyのカードを同期中 (0/25)"));
    const auto zh = catalogueFor("zh");
    EXPECT_EQ(zh->syncUpdatedBoxes(4), QStringLiteral("已更新 4 个卡盒"));
    // Norwegian ties the module name to its noun with a hyphen, so the argument opens the sentence
    // and becomes part of a word.
    EXPECT_EQ(catalogueFor("no")->dialogModuleAvailableSoon(QStringLiteral("ai")),
              QStringLiteral("ai-modulen vil være tilgjengelig snart"));
    EXPECT_EQ(catalogueFor("de")->dialogStudy(QStringLiteral("Biology")), QStringLiteral("Biology lernen"));
    EXPECT_EQ(catalogueFor("tr")->dialogAddTo(QStringLiteral("Biology")), QStringLiteral("Biology kutusuna ekle"));
    EXPECT_EQ(catalogueFor("ja")->dialogAI(QStringLiteral("Biology")), QStringLiteral("BiologyのAI"));

    // Arabic and Persian insert plain digits; the counts are never grouped.
    EXPECT_EQ(catalogueFor("ar")->syncPreparingBoxes(1250), QStringLiteral("جارٍ التحضير لمزامنة 1250 مجموعة..."));
    const auto fa = catalogueFor("fa");
    EXPECT_EQ(fa->syncUpdatedBoxes(12), QStringLiteral("12 جعبه به\u200cروزرسانی شد"));
    EXPECT_EQ(fa->homeSyncingCards(QStringLiteral("Biology"), 0, 25),
              QStringLiteral("همگام\u200cسازی کارت\u200cهای Biology (0/25)"));
}

TEST(DeckListTexts, LanguagesKeepTheirBoundWording)
{
    expectTexts({
        {"no", "boxUntitledBox", "Uten tittel"},
        {"ru", "boxUntitledBox", "Без названия"},
        {"es", "homeAll", "Todo"},
        {"es", "categoryAll", "Todo"},
        {"es", "folderShowAll", "Todas"},
        {"en", "homeAll", "All"},
        {"en", "categoryAll", "All"},
        {"en", "folderShowAll", "All"},
        {"fr", "homeAddYourBox", "Nouvelle Boîte"},
        {"fr", "newDeckTitle", "Nouveau deck"},
        {"sv", "homeAddYourBox", "Ny Kortlek"},
        {"sv", "newDeckTitle", "Nytt kortlek"},
        {"zh", "homeAddYourBox", "新卡组"},
        {"zh", "newDeckTitle", "新牌组"},
    });
    // Only a fragment of each hint is checked, so the rest of the sentence can be reworded without
    // touching this test.
    EXPECT_TRUE(constantText("es", "boxTitleHint").contains(QStringLiteral("palabras en inglés")));
    EXPECT_TRUE(constantText("ru", "boxTitleHint").contains(QStringLiteral("знаменитые музыканты")));
    // English keeps the older word in two texts; German asks formally in the folder message.
    EXPECT_TRUE(constantText("en", "folderDeleteConfirmMessage").contains(QStringLiteral("Boxes will be removed")));
    // Held in a variable so that the opening question and the word for decks are checked on the
    // same text, and the first check can print it on failure.
    const QString de = constantText("de", "folderDeleteConfirmMessage");
    EXPECT_TRUE(de.startsWith(QStringLiteral("Möchten Sie diesen Ordner wirklich löschen?"))) << de.toStdString();
    EXPECT_TRUE(de.contains(QStringLiteral("Decks")));
}

TEST(DeckListTexts, TheNewDeckButtonAndTheAddOptionsShareOrSplitTheirWording)
{
    expectSameTexts({
        {"homeAll", "categoryAll", {}},
        {"folderShowAll", "categoryAll", {"es", "fr", "it", "ko", "nl"}},
        {"homeAddYourBox", "newDeckTitle", {"el", "es", "it", "nl", "no", "ru", "fr", "sv", "zh"}},
    });
    // Six of the nine languages exempted for the button and the title differ only in capital
    // letters, so lowering both makes them equal. French, Swedish and Chinese are left out because
    // their wording itself differs, as in 新卡组 and 新牌组.
    for (const char *lang : {"el", "es", "it", "nl", "no", "ru"})
        EXPECT_EQ(constantText(lang, "homeAddYourBox").toLower(), constantText(lang, "newDeckTitle").toLower()) << lang;
}

// The terms are often stems, such as κουτ, короб or låd, so that inflected forms still match. A
// full word here would fail as soon as a text used another case or number.
TEST(DeckListTexts, EachLanguageNamesADeckWithItsOwnWord)
{
    // The deck list and deck editor say box in most languages.
    expectTermInKeys({"boxManageYourBox", "boxEditBox", "boxArchiveBox", "boxDeleteBox", "boxFailedToArchive",
                      "boxFailedToDelete", "boxFailedToUnarchive", "boxTitle", "boxTitleEdit", "boxTitleEditHint",
                      "boxSubject", "boxImageChange", "boxCreateButton", "boxUpdateButton", "boxEnterName",
                      "boxSelectSubject", "boxFailedToSave", "syncArchivedBoxes"},
                     {{"ar", "مجموع"}, {"de", "Deck"}, {"el", "κουτ"}, {"en", "deck"}, {"es", "mazo"}, {"fa", "جعبه"},
                      {"fr", "boîte"}, {"it", "box"}, {"ja", "ボックス"}, {"ko", "박스"}, {"nl", "box"},
                      {"no", "boks"}, {"ru", "короб"}, {"sv", "låd"}, {"tr", "kutu"}, {"zh", "卡盒"}});
    // The add options sheet speaks of a deck of cards.
    expectTermInKeys({"newDeckTitle", "readyDecksTitle"},
                     {{"ar", "مجموع"}, {"de", "Deck"}, {"el", "τράπουλ"}, {"es", "mazo"}, {"fa", "جعبه"},
                      {"fr", "deck"}, {"it", "mazz"}, {"ja", "デッキ"}, {"ko", "덱"}, {"nl", "deck"},
                      {"no", "kortsett"}, {"ru", "колод"}, {"sv", "kortle"}, {"tr", "deste"}, {"zh", "牌组"}});
    // The button has its own choice of word. Chinese says 卡组 here, against 卡盒 in the editor and 牌组
    // in the add options; French keeps boîte although its add options say deck.
    expectTermInKeys({"homeAddYourBox"}, {{"zh", "卡组"}, {"fr", "boîte"}, {"tr", "deste"}});
}

} // namespace

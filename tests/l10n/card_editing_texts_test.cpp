// The card editor and card list texts.
#include "catalogue_texts.h"

namespace {

// The languages whose script has upper and lower case. Arabic, Persian, Japanese, Korean and
// Chinese are left out because the upper-case check below would say nothing about their scripts.
const char *const kCased[] = {"de", "el", "en", "es", "fr", "it", "nl", "no", "ru", "sv", "tr"};

TEST(CardEditingTexts, SearchHintsBringTheirOwnExampleWithTheirOwnQuotationMarks)
{
    // One search example per language: the word as typed and the word it should find. ru, ja and
    // zh are not in the table because they use other quotation marks and are checked separately.
    struct Example {
        const char *lang;
        const char *typed;
        const char *found;
    };
    // Each word between straight double quotation marks.
    const Example straight[] = {
        {"en", "aple", "apple"},   {"de", "Apfl", "Apfel"}, {"es", "manzna", "manzana"}, {"fr", "pome", "pomme"},
        {"sv", "äple", "äpple"},   {"el", "μηλ", "μήλο"},   {"it", "mela", "mele"},      {"no", "eple", "epler"},
        {"nl", "appel", "appel"},  {"tr", "elma", "elmalar"}, {"ar", "تفاح", "تفاحة"},  {"fa", "سیب", "سبی"},
        {"ko", "사과", "사과나무"},
    };
    for (const char *key : {"manageSearchHintFuzzy", "manageSearchPaperFuzzy"}) {
        for (const Example &e : straight) {
            const QString text = constantText(e.lang, key);
            // The quotation marks are part of the search, so the word has to stand alone between
            // them: for en, "apple" with both marks, not just those letters within a longer word.
            EXPECT_TRUE(text.contains(QLatin1Char('"') + QString::fromUtf8(e.typed) + QLatin1Char('"'))) << e.lang << " " << key;
            EXPECT_TRUE(text.contains(QLatin1Char('"') + QString::fromUtf8(e.found) + QLatin1Char('"'))) << e.lang << " " << key;
        }
        EXPECT_EQ(constantText("en", key).count(QLatin1Char('"')), 4) << key;
        EXPECT_TRUE(constantText("ko", key).contains(QStringLiteral("→"))) << key;
        const QString ru = constantText("ru", key);
        EXPECT_EQ(ru.count(QStringLiteral("«")), 2);
        EXPECT_EQ(ru.count(QStringLiteral("»")), 2);
        // Pins the order as well: the misspelt word comes first, the word found second.
        EXPECT_TRUE(ru.contains(QStringLiteral("«яблако» найдёт «яблоко»"))) << ru.toStdString();
        // Corner brackets open and close differently, so each is counted on its own: two words
        // give two of each.
        for (const char *lang : {"ja", "zh"}) {
            const QString text = constantText(lang, key);
            EXPECT_EQ(text.count(QStringLiteral("「")), 2) << lang;
            EXPECT_EQ(text.count(QStringLiteral("」")), 2) << lang;
            EXPECT_FALSE(text.contains(QLatin1Char('"'))) << lang;
        }
    }
    expectTexts({
        {"ja", "manageSearchHintFuzzy", "カードを検索...（例：「りんご」で「リンゴ」も検索）"},
        {"zh", "manageSearchHintFuzzy", "搜索卡片...（如输入「苹」可找到「苹果」）"},
    });
    // The list names the languages where the two texts differ, not where they agree; here only el,
    // ko and zh share one text. An empty list therefore means that the texts are the same in every
    // language.
    expectSameTexts({{"manageSearchHintFuzzy", "manageSearchPaperFuzzy",
                      {"ar", "de", "en", "es", "fa", "fr", "it", "ja", "nl", "no", "ru", "sv", "tr"}}});
}

TEST(CardEditingTexts, TheCameraPathEndsWithTheAppNameAndPointsTheReadingWay)
{
    // Runs over the supported languages themselves, so a newly added one is checked without
    // editing this loop.
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const QString path = constantText(code, "cardCameraAccessPath");
        EXPECT_TRUE(path.endsWith(QStringLiteral(" Tavora"))) << code.toStdString();
        // Arabic and Persian read from right to left, so the next step lies to the left and the
        // arrow turns with it.
        const bool rightToLeft = code == QLatin1String("ar") || code == QLatin1String("fa");
        // Three arrows join four steps, as in Settings → Privacy & Security → Camera → app name.
        EXPECT_EQ(path.count(rightToLeft ? QStringLiteral("←") : QStringLiteral("→")), 3) << code.toStdString();
        EXPECT_FALSE(path.contains(rightToLeft ? QStringLiteral("→") : QStringLiteral("←"))) << code.toStdString();
        EXPECT_TRUE(constantText(code, "cardCameraAccessDesc").contains(QStringLiteral("iOS"))) << code.toStdString();
    }
    expectTexts({
        {"ar", "cardCameraAccessPath", "الإعدادات ← الخصوصية والأمان ← الكاميرا ← Tavora"},
        {"fa", "cardCameraAccessPath", "تنظیمات ← حریم خصوصی و امنیت ← دوربین ← Tavora"},
        {"fr", "cardCameraAccessPath", "Réglages → Confidentialité → Appareil photo → Tavora"},
        {"en", "cardCameraAccessPath", "Settings → Privacy & Security → Camera → Tavora"},
        {"de", "cardCameraAccessDesc", "Aktiviere den Kamerazugriff in den iOS-Einstellungen."},
    });
}

TEST(CardEditingTexts, LanguagesKeepTheirBoundWording)
{
    // These wordings are fixed to the letter, so a changed translation has to be changed here too.
    // The languages do not agree on one term: in manageNoCardsInBox de and es use a word for deck,
    // while fr, it, ja, zh and ru use one for box.
    expectTexts({
        {"de", "manageNoCardsInBox", "Keine Karten in diesem Deck"},
        {"es", "manageNoCardsInBox", "No hay tarjetas en este mazo"},
        {"fr", "manageNoCardsInBox", "Aucune carte dans cette boîte"},
        {"it", "manageNoCardsInBox", "Nessuna carta in questo box"},
        {"ja", "manageNoCardsInBox", "このボックスにカードがありません"},
        {"zh", "manageNoCardsInBox", "此卡盒中没有卡片"},
        {"ru", "manageNoCardsInBox", "В этой коробке нет карточек"},
        {"ar", "manageNoCardsInBox", "لا توجد بطاقات في هذه المجموعة"},
        {"ar", "cardRemove", "إزالة"},
        {"de", "cardRemove", "Entfernen"},
        {"el", "cardRemove", "Αφαίρεση"},
        {"it", "cardRemove", "Rimuovi"},
        {"no", "cardRemove", "Fjern"},
        {"sv", "cardRemove", "Ta bort"},
        {"es", "cardRemove", "Eliminar"},
        {"fa", "cardRemove", "حذف"},
        {"fr", "cardRemove", "Supprimer"},
        {"ja", "cardRemove", "削除"},
        {"ko", "cardRemove", "삭제"},
        {"nl", "cardRemove", "Verwijderen"},
        {"ru", "cardRemove", "Удалить"},
        {"tr", "cardRemove", "Sil"},
        {"zh", "cardRemove", "删除"},
        {"ru", "cardFront", "ЛИЦЕВАЯ"},
        {"ru", "cardBack", "ОБРАТНАЯ"},
        {"sv", "cardFront", "FRAM"},
        {"sv", "cardBack", "BAK"},
        {"de", "manageRemovingPaper", "Wird sanft aus deiner Papiersammlung entfernt..."},
        {"ru", "manageRemovingPaper", "Аккуратно удаляем из вашей коллекции..."},
        {"fr", "manageRemovingPaper", "Suppression en cours..."},
        {"fr", "manageOrganizingPaperCards", "Organisation de vos cartes..."},
        {"zh", "manageOrganizingPaperCards", "正在整理卡片..."},
        {"zh", "managePaperStatistics", "📊 卡片统计"},
        {"fa", "cardGeneratingContent", "در حال تولید محتوا با هوش مصنوعی"},
        // Also shown for a picked, pasted or dropped image: it does not claim the image was generated.
        {"en", "cardImageProcessFailed", "Failed to process image"},
    });
    EXPECT_TRUE(constantText("el", "cardRemoveDesc").endsWith(QStringLiteral("Η κάρτα θα αφαιρεθεί οριστικά.")));
    EXPECT_TRUE(constantText("ru", "cardRemoveDesc").endsWith(QStringLiteral("Карточка будет удалена навсегда.")));
    EXPECT_EQ(constantText("ru", "manageLoadingMoreCards"), constantText("ru", "manageLoadingCards"));
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        EXPECT_TRUE(constantText(code, "managePaperStatistics").startsWith(QStringLiteral("📊 "))) << code.toStdString();
        EXPECT_NE(constantText(code, "cardImageProcessFailed"), constantText(code, "cardImageGenFailed"))
            << code.toStdString();
    }
    // Equality with its own upper-case form means that no lower-case letter is left.
    // QString::toUpper() does not depend on the system locale, so Turkish is treated alike on each
    // machine.
    for (const char *lang : kCased)
        for (const char *key : {"cardFront", "cardBack", "cardFrontOfCard", "cardBackOfCard"})
            EXPECT_EQ(constantText(lang, key), constantText(lang, key).toUpper()) << lang << " " << key;
    // For these languages only the box word is fixed, not the sentence, whose full text is pinned
    // above for others. Entries such as "låd" and "κουτ" are stems, so the word may take an
    // ending.
    expectTermInKeys({"manageNoCardsInBox"},
                     {{"el", "κουτ"}, {"fa", "جعبه"}, {"ko", "박스"}, {"nl", "box"}, {"no", "boks"}, {"sv", "låd"},
                      {"tr", "kutu"}});
}

TEST(CardEditingTexts, SharedWordingWithTheDeckScreenAndTheStudySession)
{
    // Here too the lists name exceptions: manageSectionAfterFirstTest equals chartAfterFirstTest
    // in each language but de. A new translation that sets two of these texts apart needs its
    // language added to the list.
    expectSameTexts({
        {"cardNoCardsAvailable", "reviewNoCardsAvailable", {}},
        {"manageSectionMastered", "reviewMastered", {"el", "fr"}},
        {"manageSectionMastered", "chartMastered", {}},
        {"manageSectionStartingOut", "chartStartingOut", {}},
        {"manageSectionAfterFirstTest", "chartAfterFirstTest", {"de"}},
        {"manageSectionGettingBetter", "chartGettingBetter", {}},
        {"manageSectionAlmostThere", "chartAlmostThere", {"de"}},
        {"boxAddCards", "cardAddCard", {"ar", "de", "el", "en", "es", "fr", "it", "nl", "ru"}},
        {"boxAddCards", "addFlashcards", {"de", "en", "fa", "fr", "it", "ja", "ko", "nl", "no", "sv", "tr", "zh"}},
    });
    // Pins both sides of the exceptions above. In fr the section title is "Maîtrisé" and the
    // review label "Maîtrisées", so unifying them by mistake would fail here.
    expectTexts({
        {"el", "manageSectionMastered", "Κατακτημένο"},
        {"fr", "manageSectionMastered", "Maîtrisé"},
        {"el", "reviewMastered", "Κατακτημένες"},
        {"fr", "reviewMastered", "Maîtrisées"},
        {"de", "chartAfterFirstTest", "Nach erstem Test"},
        {"de", "chartAlmostThere", "Fast geschafft"},
        {"de", "manageSectionAfterFirstTest", "Nach dem ersten Test"},
        {"de", "manageSectionAlmostThere", "Fast am Ziel"},
    });
}

} // namespace

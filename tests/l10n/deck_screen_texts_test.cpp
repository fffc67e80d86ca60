// The deck screen's texts: the test interval, the countdown, the chart and the empty deck.
#include "catalogue_texts.h"

namespace {

// The interval takes a number and the countdown a ready-made time string, so the countdown
// template only has to place its argument, not format it.
TEST(DeckScreenTexts, IntervalAndCountdownPlaceTheirArgumentTheWayEachLanguageDoes)
{
    struct Case {
        const char *lang;
        const char *everyTwelve;   // testEveryHours(12)
        const char *timeToTest;    // testTimeToTest("05:03:09")
    };
    // Norwegian and Swedish write the interval as an ordinal, 12. and 12:e, so the mark after the
    // number belongs to the template. Japanese, Korean and Chinese put the time last, and Turkish
    // puts it between two words.
    const Case cases[] = {
        {"en", "Every 12 hours", "05:03:09 to Test"},
        {"no", "Hver 12. time", "05:03:09 til test"},
        {"sv", "Var 12:e timme", "05:03:09 till test"},
        {"ja", "12時間ごと", "テストまで05:03:09"},
        {"ko", "12시간마다", "테스트까지 05:03:09"},
        {"zh", "每 12 小时", "距测试还有 05:03:09"},
        {"ru", "Каждые 12 ч", "05:03:09 до теста"},
        {"tr", "Her 12 saatte bir", "Teste 05:03:09 kaldı"},
        // The catalogue keeps ASCII digits; only the deck screen turns them into Persian ones.
        {"fa", "هر 12 ساعت", "05:03:09 تا آزمون"},
        {"ar", "كل 12 ساعة", "05:03:09 للاختبار"},
    };
    for (const Case &c : cases) {
        const auto l10n = catalogueFor(c.lang);
        EXPECT_EQ(l10n->testEveryHours(12), QString::fromUtf8(c.everyTwelve)) << c.lang;
        EXPECT_EQ(l10n->testTimeToTest(QStringLiteral("05:03:09")), QString::fromUtf8(c.timeToTest)) << c.lang;
    }
}

// The wording for an uncertain result is pinned in three languages, then compared with the success
// message in every supported one, so a translation that reuses the success text fails.
TEST(DeckScreenTexts, AFailedIntervalChangeIsNeverReportedAsASuccess)
{
    // Shown when the request failed: it may or may not have reached the server.
    EXPECT_EQ(constantText("en", "testIntervalMayUpdated"), QStringLiteral("Test interval may have been updated. Please check."));
    expectTexts({
        {"de", "testIntervalMayUpdated", "Testintervall wurde möglicherweise aktualisiert. Bitte überprüfen."},
        {"fr", "testIntervalMayUpdated", "L'intervalle de test a peut-être été mis à jour. Veuillez vérifier."},
    });
    // Walks the supported codes instead of a fixed list, so a language added later is compared
    // without a change here.
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        EXPECT_NE(constantText(code, "testIntervalMayUpdated"), constantText(code, "testIntervalUpdated"))
            << code.toStdString();
    }
}

TEST(DeckScreenTexts, LanguagesKeepTheirBoundWording)
{
    // Some rows fix two texts at once through the equalities that follow. Arabic, German and
    // Spanish are pinned on chartMastered and Korean on chartMaster, and these four are the ones
    // where both keys must match.
    expectTexts({
        {"fr", "emptyBoxTitle", "Votre boîte est vide"},
        {"fa", "emptyBoxAnimeMessage", "برای شروع یه کارت جدید اضافه کن"},
        {"fa", "emptyBoxFantasyMessage", "برای شروع یه کارت جدید اضافه کن"},
        {"fa", "chartMaster", "تسلط"},
        {"fr", "chartMaster", "Maîtrise"},
        {"ja", "chartMaster", "マスター"},
        {"nl", "chartMaster", "Meester"},
        {"no", "chartMaster", "Mester"},
        {"ru", "chartMaster", "Мастер"},
        {"sv", "chartMaster", "Mästare"},
        {"tr", "chartMaster", "Usta"},
        {"zh", "chartMaster", "精通"},
        {"ar", "chartMastered", "متقنة"},
        {"de", "chartMastered", "Gemeistert"},
        {"es", "chartMastered", "Dominadas"},
        {"ko", "chartMaster", "마스터"},
        {"sv", "testComplete", "Test klart"},
        {"en", "examNow", "Exam Now"},
        {"en", "examFinishFirst", "Finish the exam first to add cards"},
        {"en", "testReady", "Test Ready"},
    });
    // The exemption lists are long because equality is the rarer case here. For testComplete and
    // testReady they leave only Swedish of the languages in these tables, so its "Test klart"
    // above also fixes testReady.
    expectSameTexts({
        {"chartMaster", "chartMastered", {"el", "en", "fa", "fr", "it", "ja", "nl", "no", "ru", "sv", "tr", "zh"}},
        {"testComplete", "testReady", {"ar", "de", "el", "en", "es", "fa", "fr", "it", "ja", "ko", "nl", "no", "ru", "tr", "zh"}},
    });
    // Persian has one plain message for both themed empty decks; everyone else tells two stories.
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        // Persian is skipped because its two rows above demand the same sentence for both keys,
        // which the inequality below would reject.
        if (code == QLatin1String("fa"))
            continue;
        EXPECT_NE(constantText(code, "emptyBoxAnimeMessage"), constantText(code, "emptyBoxFantasyMessage"))
            << code.toStdString();
    }
    // The title of the empty deck has to use the same word for a deck as the deck list and editor,
    // so these terms repeat the ones checked there and should change together with them.
    expectTermInKeys({"emptyBoxTitle"},
                     {{"ar", "مجموع"}, {"de", "Deck"}, {"el", "κουτ"}, {"en", "deck"}, {"es", "mazo"}, {"fa", "جعبه"},
                      {"fr", "boîte"}, {"it", "box"}, {"ja", "ボックス"}, {"ko", "박스"}, {"nl", "box"},
                      {"no", "boks"}, {"ru", "короб"}, {"sv", "låd"}, {"tr", "kutu"}, {"zh", "卡盒"}});
}

} // namespace

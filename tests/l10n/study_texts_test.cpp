// The study and test session texts: the end-of-test report, the failure tip and the review sheet.
#include "catalogue_texts.h"

namespace {

TEST(StudyTexts, CountsTakeTheLanguagesPluralFormAndPlainDigits)
{
    // Plain digits also mean no thousands separator: 1250, not 1,250.
    EXPECT_EQ(catalogueFor("en")->reportTotalCards(1250), QStringLiteral("Total Cards: 1250"));
    struct Case {
        const char *lang;
        // A plain function pointer lets one table drive five messages of the same shape. The
        // lambdas below convert to it only because they capture nothing; with a capture the table
        // would not compile.
        QString (*text)(const AppLocalizations &, int);
        int count;
        const char *expected;
    };
    auto needReview = [](const AppLocalizations &t, int n) { return t.reportNeedReview(n); };
    auto newCards = [](const AppLocalizations &t, int n) { return t.reportNewCardsMessage(n); };
    auto missed = [](const AppLocalizations &t, int n) { return t.failedCounterMessage(n); };
    auto perCard = [](const AppLocalizations &t, int n) { return t.reviewTimePerCard(n); };
    auto secondsShort = [](const AppLocalizations &t, int n) { return t.reviewSecondsShort(n); };
    // Russian shows three forms: 21 takes the singular секунда although it is more than one, 24
    // takes секунды and 30 takes секунд. Arabic uses the dual without a digit for 2, the plural
    // for 5 and the singular noun again for 12. The count stays in plain digits even where the box
    // number beside it is ١ or ۱.
    const Case cases[] = {
        {"en", newCards, 1, "Great job! 1 new card was added to box 1."},
        {"en", newCards, 2, "Great job! 2 new cards were added to box 1."},
        {"en", needReview, 1, "You need to review 1 card. It moved back to box 1."},
        {"en", perCard, 21, "Time per card: 21 seconds"},
        {"ar", needReview, 12, "تحتاج لمراجعة 12 بطاقة. انتقلت إلى الصندوق ١."},
        {"ar", needReview, 5, "تحتاج لمراجعة 5 بطاقات. انتقلت إلى الصندوق ١."},
        {"ar", needReview, 2, "تحتاج لمراجعة بطاقتين. انتقلتا إلى الصندوق ١."},
        {"de", needReview, 3, "3 Karten müssen wiederholt werden. Sie wurden in Deck 1 verschoben."},
        {"de", needReview, 1, "1 Karte muss wiederholt werden. Sie wurde in Deck 1 verschoben."},
        {"ru", missed, 4, "Вы ошиблись с этой карточкой 4 раза"},
        {"ru", missed, 7, "Вы ошиблись с этой карточкой 7 раз"},
        {"ru", perCard, 21, "Время на карточку: 21 секунда"},
        {"ru", perCard, 24, "Время на карточку: 24 секунды"},
        {"ru", perCard, 30, "Время на карточку: 30 секунд"},
        {"fr", needReview, 1, "Vous devez réviser 1 carte. Elle est retournée dans la boîte 1."},
        {"fa", newCards, 7, "آفرین! 7 کارت جدید به خانه ۱ اضافه شد."},
        {"ja", perCard, 9, "カードごとの時間: 9秒"},
        {"zh", perCard, 9, "每张卡片时间：9 秒"},
        {"fr", perCard, 30, "Temps par carte : 30 secondes"},
        {"ja", secondsShort, 9, "9秒"},
        {"de", secondsShort, 9, "9 Sek"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text(*catalogueFor(c.lang), c.count), QString::fromUtf8(c.expected)) << c.lang << " " << c.count;
    // German, Persian, Japanese, Korean and Turkish open the review message with the number.
    for (const char *lang : {"de", "fa", "ja", "ko", "tr"})
        EXPECT_TRUE(catalogueFor(lang)->reportNeedReview(37).startsWith(QStringLiteral("37"))) << lang;
    // These eleven must put something before the number. 37 can't be mistaken for the box number,
    // which is 1. A newly supported language is in neither list until it is added to one by hand.
    for (const char *lang : {"ar", "el", "en", "es", "fr", "it", "nl", "no", "ru", "sv", "zh"})
        EXPECT_FALSE(catalogueFor(lang)->reportNeedReview(37).startsWith(QStringLiteral("37"))) << lang;
}

TEST(StudyTexts, TheTipToastJoinsTheLabelAndATipAsEachLanguageWritesIt)
{
    const auto en = catalogueFor("en");
    EXPECT_EQ(en->failedCounterTip(en->tipTeach()), QStringLiteral("Tip: Try teaching this to someone else"));
    const auto ja = catalogueFor("ja");
    // Japanese and Chinese join label and tip with a full-width colon and no space, English with a
    // colon and a space.
    EXPECT_EQ(ja->failedCounterTip(ja->tipTeach()), QStringLiteral("ヒント：誰かに教えてみる"));
    // An x in place of a real tip shows the label and the joint alone, whatever the tips say.
    EXPECT_EQ(catalogueFor("zh")->failedCounterTip(QStringLiteral("x")), QStringLiteral("提示：x"));
    EXPECT_EQ(catalogueFor("no")->failedCounterTip(QStringLiteral("x")), QStringLiteral("Tips: x"));
    EXPECT_EQ(catalogueFor("sv")->failedCounterTip(QStringLiteral("x")), QStringLiteral("Tips: x"));
    // The ten tips are ten different texts in every language.
    const char *tips[] = {"tipAssociations", "tipSpacedRepetition", "tipWriteMultiple", "tipMnemonic", "tipTeach",
                          "tipMindMap", "tipRecord", "tipBreakDown", "tipActiveRecall", "tipVisualCues"};
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        // New for each language, so a text shared by two languages is no clash, while two equal
        // tips within one language leave 9 entries.
        QSet<QString> seen;
        for (const char *tip : tips)
            seen.insert(constantText(code, tip));
        EXPECT_EQ(seen.size(), 10) << code.toStdString();
    }
}

TEST(StudyTexts, TheFirstLevelIsNamedWithEachLanguagesWordForBoxOne)
{
    // Searched as substrings with their letter case. The Arabic entry leaves off the article, so
    // it is found inside الصندوق ١; the Turkish one leaves off the first letter, so both kutu 1
    // and Kutu 1 match. Arabic and Persian write the box number in their own digits, and Japanese
    // sets no space before it.
    const TermCase boxOne[] = {
        {"ar", "صندوق ١"}, {"de", "Deck 1"}, {"el", "κουτί 1"}, {"en", "box 1"}, {"es", "mazo 1"},
        {"fa", "خانه ۱"},    {"fr", "boîte 1"}, {"it", "scatola 1"}, {"ja", "ボックス1"}, {"ko", "상자 1"},
        {"nl", "doos 1"},    {"no", "boks 1"}, {"ru", "ящик 1"}, {"sv", "låda 1"}, {"tr", "utu 1"}, {"zh", "第1盒"},
    };
    for (const TermCase &t : boxOne) {
        const auto l10n = catalogueFor(t.lang);
        // A count of 2 can't supply the 1 that the stem needs, so a match comes from the box name.
        EXPECT_TRUE(l10n->reportNeedReview(2).contains(QString::fromUtf8(t.stem))) << t.lang;
        EXPECT_TRUE(l10n->reportNewCardsMessage(2).contains(QString::fromUtf8(t.stem))) << t.lang;
    }
}

TEST(StudyTexts, LanguagesKeepTheirBoundWording)
{
    // The limits 3, 6 and 10 stand in native digits in Arabic (٣, ٦, ١٠) and Persian (۳, ۶, ۱۰),
    // unlike the counts passed in as numbers above. German Sek and Japanese 秒 also close the short
    // seconds texts (9 Sek, 9秒), so a new unit has to change in both tests.
    expectTexts({
        {"de", "studyPrevious", "Zurück"},
        {"ru", "studyPrevious", "Назад"},
        {"zh", "studyPrevious", "上一张"},
        {"zh", "studyNext", "下一张"},
        {"it", "studyPrevious", "Precedente"},
        {"it", "studyNext", "Successiva"},
        {"ar", "reviewFailedThreeTimes", "فشل أكثر من ٣ مرات"},
        {"ar", "reviewFailedSixTimes", "فشل أكثر من ٦ مرات"},
        {"ar", "reviewFailedTenTimes", "فشل أكثر من ١٠ مرات"},
        {"fa", "reviewFailedThreeTimes", "بیش از ۳ بار اشتباه"},
        {"fa", "reviewFailedSixTimes", "بیش از ۶ بار اشتباه"},
        {"fa", "reviewFailedTenTimes", "بیش از ۱۰ بار اشتباه"},
        {"ja", "reviewFailedThreeTimes", "3回以上不正解"},
        {"ko", "reviewFailedThreeTimes", "3회 이상 오답"},
        {"zh", "reviewFailedThreeTimes", "错误3次以上"},
        {"de", "reviewFailedThreeTimes", "3+ Mal Falsch"},
        {"fr", "reviewFailedThreeTimes", "Échouées 3+ fois"},
        {"ru", "reviewFailedThreeTimes", "Ошибки 3+ раз"},
        {"en", "reviewFailedTenTimes", "Failed 10+ Times"},
        {"es", "tipActiveRecall", "Recuerdo activo"},
        {"fr", "tipSpacedRepetition", "Révisez à intervalles réguliers"},
        {"fa", "tipRecord", "صدای خود را ضبط کنید"},
        {"ja", "tipTeach", "誰かに教えてみる"},
        {"de", "reviewSec", "Sek"},
        {"el", "reviewSec", "δευτ"},
        {"es", "reviewSec", "seg"},
        {"no", "reviewSec", "sek"},
        {"sv", "reviewSec", "sek"},
        {"ru", "reviewSec", "сек"},
        {"tr", "reviewSec", "sn"},
        {"ar", "reviewSec", "ثا"},
        {"fa", "reviewSec", "ثانیه"},
        {"ja", "reviewSec", "秒"},
        {"zh", "reviewSec", "秒"},
        {"ko", "reviewSec", "초"},
        {"de", "reviewAnswerLabel", "ANTWORT"},
        {"el", "reviewAnswerLabel", "ΑΠΑΝΤΗΣΗ"},
        {"fr", "reviewAnswerLabel", "RÉPONSE"},
        {"ru", "reviewAnswerLabel", "ОТВЕТ"},
    });
    // Every script with capitals writes the answer caption in capitals.
    for (const char *lang : {"de", "el", "en", "es", "fr", "it", "nl", "no", "ru", "sv", "tr"}) {
        const QString label = constantText(lang, "reviewAnswerLabel");
        // toUpper() leaves capitals as they are, so the two are equal just when no lower-case
        // letter is left. Arabic, Persian, Japanese, Korean and Chinese are not listed: their
        // letters have no case, so the check could not fail.
        EXPECT_EQ(label, label.toUpper()) << lang;
    }
}

} // namespace

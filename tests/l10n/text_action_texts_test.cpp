// The text actions' texts: templates per language, the product name, and the wording they
// share with the card editor.
#include "catalogue_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(TextActionTexts, TemplatesPlaceTheirArgumentAsEachLanguageWritesThem)
{
    // Each row gives the language, the key, the arguments and the whole message expected. The
    // arguments are strings, so a number appears just as it was passed, and the Chinese row that
    // passes {count} gets its own template back.
    expectMessages({
        {"en", "textActionSaveCount", {"3"}, "Save 3"},
        {"de", "textActionSaveCount", {"3"}, "3 speichern"},
        {"fa", "textActionSaveCount", {"3"}, "ذخیرهٔ 3 کارت"},
        {"ja", "textActionSaveCount", {"3"}, "3枚を保存"},
        {"tr", "textActionSaveCount", {"3"}, "3 kartı kaydet"},
        {"zh", "textActionSaveCount", {"3"}, "保存 3 张"},
        {"zh", "textActionSaveCount", {"{count}"}, "保存 {count} 张"},
        {"en", "textActionTooLong", {"30000"}, "Too much text. Select up to 30000 characters."},
        {"ja", "textActionTooLong", {"30000"}, "テキストが長すぎます。30000文字以内で選択してください。"},
        {"ru", "textActionSavedTo", {"Biology"}, "Сохранено в «Biology»"},
        {"de", "textActionSavedTo", {"Biology"}, "In Biology gespeichert"},
        {"en", "quotaAvailableAgain", {"Tue 3 Jun, 14:00"}, "Available again: Tue 3 Jun, 14:00"},
        {"ko", "quotaAvailableAgain", {"6월 3일 (화) 14:00"}, "6월 3일 (화) 14:00부터 다시 사용할 수 있습니다."},
        {"zh", "quotaAvailableAgain", {"6月3日 14:00"}, "6月3日 14:00后可再次使用。"},
        {"fa", "quotaAvailableAgain", {"x"}, "از x دوباره می\u200cتوانید استفاده کنید."},
    });
}

TEST(TextActionTexts, ProductNameAndSystemNamesStayInLatinLetters)
{
    for (const QString &lang : allLanguages()) {
        // The name has to stay in Latin letters inside Arabic, Cyrillic or Japanese text too, so a
        // translation that transliterates it fails here.
        for (const char *key : {"textActionHint", "textActionFindHint", "textActionNoBoxes", "textActionSignIn"})
            EXPECT_TRUE(messageText(lang, key).contains(QStringLiteral("Tavora"))) << lang.toStdString() << " " << key;
        EXPECT_TRUE(messageText(lang, "textActionNeedsNewerMac").contains(QStringLiteral("macOS 12")))
            << lang.toStdString();
        // The ending is the single character …, so three full stops in a row do not pass.
        EXPECT_TRUE(messageText(lang, "textActionWorking").endsWith(QStringLiteral("…"))) << lang.toStdString();
    }
}

TEST(TextActionTexts, ServicesMenuIsQuotedInEveryLanguageButEnglish)
{
    // Dutch quotes with straight apostrophes, which English and Turkish use as apostrophes.
    static const QString quotes = QStringLiteral("“”„«»「」‘’");
    for (const QString &lang : allLanguages()) {
        // The straight apostrophe is not in the set above, so the search would find no quote in
        // the Dutch text. That text is compared in full below the loop instead.
        if (lang == QLatin1String("nl"))
            continue;
        const QString text = messageText(lang, "textActionFindHint");
        bool quoted = false;
        // One mark from the set is enough; pairs are not matched up. The set includes ’, so an
        // English text written with that apostrophe would count as quoted and fail.
        for (QChar c : quotes)
            quoted = quoted || text.contains(c);
        // Comparing the two flags checks both directions: English must have none of these marks,
        // and the other languages reaching this line must have at least one.
        EXPECT_EQ(quoted, lang != QLatin1String("en")) << lang.toStdString() << ": " << text.toStdString();
    }
    expectTexts({
        {"de", "textActionFindHint", "Kein Tavora im Menü? Schau nach dem Rechtsklick unter „Dienste“."},
        {"nl", "textActionFindHint", "Zie je Tavora niet? Klik met rechts en kijk onder 'Voorzieningen'."},
        {"fa", "textActionFindHint", "Tavora را نمی\u200cبینید؟ بعد از کلیک راست، داخل «Services» را ببینید."},
    });
}

TEST(TextActionTexts, CardSidesAndStressedPluralsFollowTheirLanguage)
{
    for (const char *lang : {"ar", "fa"})
        EXPECT_EQ(messageText(lang, "textActionShort"), messageText(lang, "aiModeMinimal")) << lang;
    // In these five languages the card sides are named as in the card editor, so both keys change
    // together. Japanese is also pinned to 裏 below, which fixes cardBack to the same text.
    for (const char *lang : {"ar", "fa", "ja", "ko", "zh"}) {
        EXPECT_EQ(messageText(lang, "textActionFront"), messageText(lang, "cardFront")) << lang;
        EXPECT_EQ(messageText(lang, "textActionBack"), messageText(lang, "cardBack")) << lang;
    }
    expectTexts({
        {"de", "textActionBack", "Rückseite"},
        {"fr", "textActionBack", "Verso"},
        {"ja", "textActionBack", "裏"},
        {"de", "textActionWorking", "Einen Moment…"},
        {"fr", "textActionWorking", "Un instant…"},
        {"ru", "textActionWorking", "Секунду…"},
        {"fa", "textActionMakeCards", "ساخت چند کارت"},
        {"it", "textActionMakeCards", "Crea più flashcard"},
        {"ja", "textActionMakeCards", "カードをまとめて作成"},
        {"ko", "textActionMakeCards", "카드 여러 장 만들기"},
        {"no", "textActionMakeCards", "Lag flere kort"},
        {"sv", "textActionMakeCards", "Skapa flera kort"},
        {"zh", "textActionMakeCards", "批量制作卡片"},
        {"ko", "textActionSaveTo", "저장할 박스"},
        {"ko", "textActionSaveCardsTo", "새 카드를 저장할 박스"},
        {"tr", "textActionSaveTo", "Kaydedilecek kutu"},
        {"tr", "textActionSaveCardsTo", "Yeni kartların kaydedileceği kutu"},
        {"ja", "textActionSaveTo", "保存先"},
        {"ja", "textActionSaveCardsTo", "新しいカードの保存先"},
    });
}

// The quota message without a period ends with the same advice the composed message gives.
TEST(TextActionTexts, QuotaMessagesEndWithTheUsageAdvice)
{
    for (const QString &lang : allLanguages()) {
        // The advice is read from the catalogue rather than written here, so rewording
        // quotaCheckUsage in a language means rewording the end of both messages in that language
        // as well.
        const QString advice = QStringLiteral("\n\n") + messageText(lang, "quotaCheckUsage");
        for (const char *key : {"dailyQuotaExhaustedMessage", "monthlyQuotaExhaustedMessage"}) {
            const QString text = messageText(lang, key);
            EXPECT_TRUE(text.endsWith(advice)) << lang.toStdString() << " " << key;
            // The blank line before the advice must be the only one. QString::count also counts
            // overlapping matches, so three line breaks in a row give 2 and fail.
            EXPECT_EQ(text.count(QStringLiteral("\n\n")), 1) << lang.toStdString() << " " << key;
        }
    }
}

} // namespace

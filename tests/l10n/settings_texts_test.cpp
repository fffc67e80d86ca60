// The settings and account texts: product name and path, the OK button, font names, the test
// settings' descriptions and the keys that share wording.
#include "catalogue_texts.h"

#include <gtest/gtest.h>

namespace {

// Counting is exact, so one more mention of the name or a further " > " step in a translation
// fails here. Where the name comes once, that mention has to be the path's last step, because the
// path check below needs it there.
TEST(SettingsTexts, PermissionMessageNamesTheAppAndItsSettingsPath)
{
    for (const QString &lang : allLanguages()) {
        const QString text = messageText(lang, "notificationPermissionDeniedMessage");
        const bool once = isOneOf(lang, {"ja", "ko", "tr", "zh"});
        EXPECT_EQ(text.count(QStringLiteral("Tavora")), once ? 1 : 2) << lang.toStdString();
        // Two separators mean three steps, as in Settings > Notifications > Tavora.
        EXPECT_EQ(text.count(QStringLiteral(" > ")), 2) << lang.toStdString();
        // The path ends with the app's name in every language.
        EXPECT_TRUE(text.contains(QStringLiteral(" > Tavora"))) << lang.toStdString();
    }
    // Persian quotes the path in English and ends on it, so even a closing full stop would fail.
    const QString fa = messageText("fa", "notificationPermissionDeniedMessage");
    EXPECT_TRUE(fa.endsWith(QStringLiteral("Settings > Notifications > Tavora")));
    // Turkish names the app once, so the path's last step is the very word that carries the suffix
    // 'ta.
    EXPECT_TRUE(messageText("tr", "notificationPermissionDeniedMessage").contains(QStringLiteral("Tavora'ta")));
}

TEST(SettingsTexts, OkButtonIsLatinOkOnlyWhereTheLanguageWritesIt)
{
    expectTexts({
        {"ar", "ok", "حسناً"},
        {"fa", "ok", "باشه"},
        {"ko", "ok", "확인"},
        {"tr", "ok", "Tamam"},
        {"zh", "ok", "好的"},
        {"ru", "ok", "ОК"},
    });
    // A newly supported language falls into the else branch until it is listed here, so one that
    // writes a Latin OK has to be added to the list.
    for (const QString &lang : allLanguages()) {
        const QString ok = messageText(lang, "ok");
        if (isOneOf(lang, {"de", "el", "en", "es", "fr", "it", "ja", "nl", "no", "sv"})) {
            EXPECT_EQ(ok, QStringLiteral("OK")) << lang.toStdString();
        } else {
            // Russian looks alike but is written in Cyrillic letters.
            EXPECT_NE(ok, QStringLiteral("OK")) << lang.toStdString();
        }
    }
    // The two keys part in Arabic (حسناً for ok, موافق for commonOk) and in Chinese (好的 and 确定),
    // the languages named in this entry.
    expectSameTexts({{"ok", "commonOk", {"ar", "zh"}}});
}

TEST(SettingsTexts, FontNamesAndSampleReadAsEachLanguageWritesThem)
{
    // Arabic writes the font name as two words with the Arabic yeh, Persian as one word with the
    // Persian yeh, so the two near-identical strings can't be swapped.
    expectTexts({
        {"ar", "appFontVazirmatn", "وزير متن"},
        {"fa", "appFontVazirmatn", "وزیرمتن"},
        {"en", "appFontSample", "A little every day adds up."},
    });
    for (const QString &lang : allLanguages()) {
        if (!isOneOf(lang, {"ar", "fa"})) {
            EXPECT_EQ(messageText(lang, "appFontVazirmatn"), QStringLiteral("Vazirmatn")) << lang.toStdString();
        }
    }
}

TEST(SettingsTexts, TestSettingsDescriptionsFollowTheirLanguage)
{
    // Six languages recommend finishing the test first in a second sentence; the others give
    // the first sentence alone, without a full stop.
    for (const QString &lang : allLanguages()) {
        const QString text = messageText(lang, "allowAddCardsDuringTestDescription");
        if (isOneOf(lang, {"ar", "de", "en", "es", "fa", "fr"})) {
            EXPECT_TRUE(text.endsWith(u'.')) << lang.toStdString();
            // Exactly two, one per sentence: an abbreviation with a dot or an ellipsis typed as
            // dots would fail. Arabic and Persian use the same ASCII stop.
            EXPECT_EQ(text.count(u'.'), 2) << lang.toStdString();
        } else {
            // The ideographic stop is tested as well, since a Chinese or Japanese sentence would
            // end with it rather than with '.'.
            EXPECT_FALSE(text.endsWith(u'.') || text.endsWith(u'。')) << lang.toStdString();
        }
    }
    struct Fragment {
        const char *lang;
        const char *key;
        // A part of the text, matched with its letter case. A language may have several for one
        // key, as German has for showBackCardTtsDescription.
        const char *fragment;
    };
    // German, Spanish and Dutch are formal in the descriptions (Sie, Habilite, uw) but informal in
    // the account question (du, quieres, je). Both tones are pinned, so evening them out in the
    // catalogue breaks this table.
    const Fragment fragments[] = {
        {"de", "allowAddCardsDuringTestDescription",
         "Wenn aktiviert, können Sie neue Karten hinzufügen, während ein Deck im Test- oder "
         "Fortsetzungsmodus ist. Wir empfehlen, den Test zuerst abzuschließen."},
        {"zh", "allowAddCardsDuringTestDescription", "启用后，您可以在测试或继续模式下复习卡组时添加新卡片"},
        {"fr", "allowAddCardsDuringTestDescription", "boîte"},
        {"fa", "allowAddCardsDuringTestDescription", "جعبه"},
        {"en", "showBackCardTtsDescription", "English word with german translation"},
        {"de", "showBackCardTtsDescription", "englisches Wort mit deutscher Übersetzung"},
        {"ja", "showBackCardTtsDescription", "英単語と日本語訳"},
        {"fa", "showBackCardTtsDescription", "کلمه انگلیسی با ترجمه فارسی"},
        {"de", "showBackCardTtsDescription", "Aktivieren Sie dies"},
        {"es", "showBackCardTtsDescription", "Habilite esto"},
        {"nl", "showBackCardTtsDescription", "Als uw kaarten"},
        {"de", "settingsDeleteAccountConfirm", "Bist du sicher, dass du dein Konto löschen möchtest?"},
        {"es", "settingsDeleteAccountConfirm", "¿Estás seguro de que quieres eliminar tu cuenta?"},
        {"nl", "settingsDeleteAccountConfirm", "Weet je zeker dat je je account wilt verwijderen?"},
        {"fr", "dailyReminderNotificationBody", "Salut! Moi et tes cartes t'attendons."},
        {"zh", "legalVisitWebsite", "访问官网"},
    };
    for (const Fragment &f : fragments)
        EXPECT_TRUE(messageText(f.lang, f.key).contains(QString::fromUtf8(f.fragment))) << f.lang << " " << f.key;
    const QString arabic = messageText("ar", "allowAddCardsDuringTestDescription");
    // Neither word may appear in this text, although the Arabic report texts do use صندوق for the
    // box.
    EXPECT_FALSE(arabic.contains(QStringLiteral("مجموعة")) || arabic.contains(QStringLiteral("صندوق")));
}

TEST(SettingsTexts, SameEnglishKeysDifferWhereTheLanguageWordsThemApart)
{
    // The braces name the languages that word the two keys differently.
    expectSameTexts({
        {"appSettingsTitle", "settingsBottomSheetAppSettings", {"el", "fr", "it"}},
        {"settingsBottomSheetAI", "aiSettingsTitle", {"ar", "es", "tr"}},
    });
    expectTexts({
        {"el", "settingsBottomSheetLanguage", "Γλώσσα"},
        {"es", "settingsBottomSheetLanguage", "Idioma"},
        {"fr", "settingsBottomSheetLanguage", "Langue"},
        {"it", "settingsBottomSheetLanguage", "Lingua"},
        {"fr", "appSettingsReengagement", "Messages de rappel"},
        {"fr", "appSettingsSelectAILanguage", "Langue IA"},
        {"fr", "appSettingsSelectAppLanguage", "Langue de l'app"},
        {"fa", "settingsEmailFromProvider", "از حساب گوگل یا اپل شما گرفته شده و قابل تغییر نیست."},
    });
    for (const QString &lang : allLanguages()) {
        // Persian writes both providers in its own script (گوگل, اپل), so the Latin search can't
        // apply; its whole sentence is pinned above.
        if (lang == QLatin1String("fa"))
            continue;
        const QString text = messageText(lang, "settingsEmailFromProvider");
        EXPECT_TRUE(text.contains(QStringLiteral("Google")) && text.contains(QStringLiteral("Apple")))
            << lang.toStdString();
    }
}

} // namespace

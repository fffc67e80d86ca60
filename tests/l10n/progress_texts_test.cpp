// The progress texts: the decks-ready plural, theme requirements, medal names with numbers,
// capitals and emoji, and the keys that share wording with other families.
#include "catalogue_texts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(ProgressTexts, ReadyToStudyPicksTheFormOfEachLanguagesRules)
{
    // A form may have its number written in: Persian has its own digit ۱ for 1, while 3 comes out
    // as an ASCII digit. Arabic leaves the digit out for 1, and for 2 it writes the digit with a
    // plural noun instead of a dual.
    const struct {
        const char *lang;
        int count;
        const char *expected;
    } cases[] = {
        {"en", 1, "1 deck ready to study"},
        {"en", 2, "2 decks ready to study"},
        {"ar", 1, "رزمة واحدة جاهزة للدراسة"},
        {"ar", 2, "2 رزم جاهزة للدراسة"},
        {"fa", 1, "۱ دسته آماده مطالعه"},
        {"fa", 3, "3 دسته آماده مطالعه"},
        {"ja", 1, "1つのデッキが学習可能"},
        {"ja", 2, "2つのデッキが学習可能"},
        {"ko", 5, "5개 덱 학습 가능"},
        {"zh", 1, "1 个卡组待学习"},
        {"zh", 12, "12 个卡组待学习"},
        {"fr", 2, "2 paquets prêts à étudier"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageText(c.lang, "dashReadyToStudy", {c.count}), QString::fromUtf8(c.expected)) << c.lang << " " << c.count;

    // Russian: one for 1, 21 and 101; few for 2 to 4 and 22 to 24; many for 5 to 20, 25 to 30 and
    // 111 to 114.
    const auto russian = [](int n) { return messageText("ru", "dashReadyToStudy", {n}); };
    for (int n : {1, 21, 101})
        EXPECT_EQ(russian(n), QString::number(n) + QStringLiteral(" колода готова к изучению")) << n;
    for (int n : {2, 3, 4, 22, 23, 24})
        EXPECT_EQ(russian(n), QString::number(n) + QStringLiteral(" колоды готовы к изучению")) << n;
    // There is no gap in this range: 11 to 14 end in 1 to 4 but still take the many form, unlike
    // 21 to 24.
    for (int n = 5; n <= 20; ++n)
        EXPECT_EQ(russian(n), QString::number(n) + QStringLiteral(" колод готово к изучению")) << n;
    // 111 to 114 repeat the exception one hundred higher, which a rule looking only at the last
    // digit would miss.
    for (int n : {25, 26, 30, 111, 112, 113, 114})
        EXPECT_EQ(russian(n), QString::number(n) + QStringLiteral(" колод готово к изучению")) << n;
}

TEST(ProgressTexts, ThemeRequirementsPlaceTheirPartsAsEachLanguageWritesThem)
{
    // The stars come in as finished text, such as "1k", and the days as a number. The English rows
    // show how the two templates fit together: the text expected from the first is the argument of
    // the second.
    expectMessages({
        {"en", "themeRequirementFormat", {"10", 3}, "10 ⭐ + 3 day streak"},
        {"zh", "themeRequirementFormat", {"1k", 7}, "1k ⭐ + 连续 7 天"},
        {"ja", "themeRequirementFormat", {"10k", 30}, "10k ⭐ + 30日連続"},
        {"ko", "themeRequirementFormat", {"10", 3}, "10 ⭐ + 3일 연속"},
        {"en", "themeUnlockWith", {"10 ⭐ + 3 day streak"}, "Unlock with 10 ⭐ + 3 day streak"},
        {"ja", "themeUnlockWith", {"X"}, "Xで解除"},
        {"ko", "themeUnlockWith", {"X"}, "X(으)로 잠금해제"},
        {"tr", "themeUnlockWith", {"X"}, "X ile aç"},
        {"zh", "themeUnlockWith", {"X"}, "解锁条件：X"},
    });
    for (const QString &lang : allLanguages()) {
        // The brackets make the argument easy to tell from the wording around it. Japanese, Korean
        // and Turkish have to open with it, as in "Xで解除", and the rest have to close with it, so
        // not even a full stop may follow.
        const QString text = messageText(lang, "themeUnlockWith", {"[req]"});
        EXPECT_EQ(text.startsWith(QStringLiteral("[req]")), isOneOf(lang, {"ja", "ko", "tr"})) << lang.toStdString();
        EXPECT_EQ(text.endsWith(QStringLiteral("[req]")), !isOneOf(lang, {"ja", "ko", "tr"})) << lang.toStdString();
    }
}

TEST(ProgressTexts, MedalAndSizeTextsWriteNumbersTheLanguagesWay)
{
    // The numbers are part of these fixed texts, not inserted, so each language has its own
    // grouping, digits and units: Greek writes 10.000, Russian 100 000 but 1000, Japanese 1万.
    expectTexts({
        {"fa", "medal1kStars", "۱ هزار ستاره"},
        {"fa", "medal30Days", "۳۰ روز"},
        {"el", "medal10kStars", "10.000 Αστέρια"},
        {"ru", "medal1kStars", "1000 звёзд"},
        {"ru", "medal100kStars", "100 000 звёзд"},
        {"ru", "medal3Days", "3 дня"},
        {"ar", "medal1kStars", "1000 نجمة"},
        {"ar", "medal10kStars", "10 آلاف نجمة"},
        {"ja", "medal10kStars", "1万スター"},
        {"ko", "medal1kStars", "1천개 별"},
        {"zh", "medal100kStars", "10万颗星"},
        {"en", "medal1kStars", "1K Stars"},
        {"tr", "medal100Days", "100 Gün"},
        {"ar", "themeDownloadSize", "~40 ميجابايت"},
        {"fa", "themeDownloadSize", "~۴۰ مگابایت"},
        {"fr", "themeDownloadSize", "~40 Mo"},
        {"ru", "themeDownloadSize", "~40 МБ"},
        {"ja", "themeDownloadSize", "約40MB"},
        {"zh", "themeDownloadSize", "约 40 MB"},
        {"de", "themeDownloadSize", "~40 MB"},
    });
    // The class covers 0 to 9 alone, so "۳۰ روز" passes and "30 روز" would fail.
    static const QRegularExpression asciiDigit(QStringLiteral("[0-9]"));
    for (const char *key : {"medal5Stars", "medal100Stars", "medal1kStars", "medal10kStars", "medal100kStars",
                            "medal3Days", "medal7Days", "medal30Days", "medal100Days"})
        EXPECT_FALSE(messageText("fa", key).contains(asciiDigit)) << key;
}

// Upper case as Greek writes it: accents fall away in capitals.
QString capitals(const QString &text)
{
    QString out;
    // Decomposition splits ά into α and a combining accent, which the category test can then drop.
    // A composed letter counts as one letter and would keep its accent.
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    // Marks of other languages are lost as well, so Ü becomes U. The result is meant for comparing
    // with another result of this function, not for display.
    return out.toUpper();
}

TEST(ProgressTexts, CapitalsAndEmojiFollowTheirLanguage)
{
    for (const QString &lang : allLanguages()) {
        const std::string l = lang.toStdString();
        // These five are written in scripts without capitals, so the upper-case check further down
        // is skipped for them.
        const bool hasCase = !isOneOf(lang, {"ar", "fa", "ja", "ko", "zh"});
        const bool zh = lang == QLatin1String("zh");
        const QString title = messageText(lang, "starsEarnMoreTitle");
        EXPECT_TRUE(title.startsWith(QStringLiteral("🌟 "))) << l;
        // Chinese closes with a full-width exclamation mark and sets the emoji right against it,
        // while the other languages need a space before the emoji.
        EXPECT_TRUE(title.endsWith(zh ? QStringLiteral("！🌟") : QStringLiteral(" 🌟"))) << l;
        const QString go = messageText(lang, "starsLetsGo");
        EXPECT_TRUE(go.startsWith(QStringLiteral("✨ "))) << l;
        EXPECT_TRUE(go.endsWith(zh ? QStringLiteral("！✨") : QStringLiteral(" ✨"))) << l;
        EXPECT_TRUE(messageText(lang, "medalUnlocked").startsWith(QStringLiteral("✨ "))) << l;
        EXPECT_TRUE(messageText(lang, "medalLockedIcon").startsWith(QStringLiteral("🔒 "))) << l;
        if (hasCase) {
            for (const char *key : {"starsEarnMoreTitle", "starsLetsGo", "medalUnlocked", "medalLockedIcon",
                                    "themeActive", "themeUnlocked", "dashYouBadge"}) {
                const QString text = messageText(lang, key);
                // Text already in capitals is unchanged by toUpper. Emoji and spaces have no case
                // and don't disturb the comparison.
                EXPECT_EQ(text, text.toUpper()) << l << " " << key;
            }
        }
        // The badge is the legend in capitals, except where the languages word them apart.
        const QString you = messageText(lang, "dashYou");
        const QString badge = messageText(lang, "dashYouBadge");
        if (isOneOf(lang, {"ar", "fa", "ja", "ko"})) {
            EXPECT_EQ(badge, you) << l;
        } else if (isOneOf(lang, {"no", "zh"})) {
            // Both sides are put in capitals so that a mere difference in case doesn't count as
            // another word. Norwegian has Deg and DU, Chinese 你 and 我, as pinned below.
            EXPECT_NE(capitals(badge), capitals(you)) << l;
        } else {
            // toUpper alone would not do here: an accent written in the legend but left out of the
            // badge, as Greek does in capitals, would make the same word differ.
            EXPECT_EQ(capitals(badge), capitals(you)) << l;
        }
    }
    expectTexts({
        {"no", "dashYou", "Deg"},
        {"no", "dashYouBadge", "DU"},
        {"zh", "dashYou", "你"},
        {"zh", "dashYouBadge", "我"},
        {"ko", "dashYou", "나"},
    });
}

TEST(ProgressTexts, WordsForDecksThemesAndAiFollowTheirLanguage)
{
    // The older word for a deck stays in the medal and star texts of most languages.
    const TermCase boxWords[] = {{"el", "κουτ"}, {"fa", "جعبه"}, {"fr", "boîte"}, {"it", "box"}, {"ja", "ボックス"},
                                 {"ko", "박스"}, {"nl", "box"}, {"no", "boks"}, {"ru", "короб"}, {"sv", "låd"},
                                 {"tr", "kutu"}, {"zh", "卡盒"}, {"de", "Deck"}, {"es", "mazo"}, {"ar", "مجموع"}};
    // A stem matches inflected forms too: "boîte" is found in "Ajouter plus de boîtes". All three
    // texts of a language have to use the same word.
    for (const TermCase &t : boxWords) {
        for (const char *key : {"medalFirstBox", "starsAddBoxes", "starsAddBoxesDesc"})
            EXPECT_TRUE(messageText(t.lang, key).contains(QString::fromUtf8(t.stem), Qt::CaseInsensitive)) << t.lang << " " << key;
    }
    for (const QString &lang : allLanguages()) {
        const std::string l = lang.toStdString();
        // Both sides are truth values, so each list works in two directions: a listed language has
        // to keep the English word and an unlisted one must not. Norwegian is missing from the
        // podcast list because it writes Podkast.
        EXPECT_EQ(messageText(lang, "themeAnime") == QStringLiteral("Anime"),
                  isOneOf(lang, {"en", "de", "el", "es", "fr", "it", "nl", "no", "sv", "tr"})) << l;
        EXPECT_EQ(messageText(lang, "themeFantasy") == QStringLiteral("Fantasy"),
                  isOneOf(lang, {"en", "de", "el", "fr", "it", "nl", "no", "sv"})) << l;
        EXPECT_EQ(messageText(lang, "themePapercraft") == QStringLiteral("Papercraft"),
                  isOneOf(lang, {"en", "de", "el", "es", "fr", "it", "nl"})) << l;
        EXPECT_EQ(messageText(lang, "dashPodcast") == QStringLiteral("Podcast"),
                  isOneOf(lang, {"en", "de", "el", "es", "fr", "it", "nl", "sv", "tr"})) << l;
    }
    expectTexts({
        {"no", "dashPodcast", "Podkast"},
        {"ru", "strikePapercraftTheme", "Тема «Бумага»"},
        {"de", "medalFirstFinished", "Erste Karte gemeistert"},
        {"fr", "starsAddBoxes", "Ajouter plus de boîtes"},
        {"fr", "starsAddBoxesDesc", "Chaque nouvelle boîte vous donne des étoiles !"},
        {"ar", "dashDay", "نهار"},
        {"ja", "dashDay", "昼"},
        {"tr", "dashDay", "Gündüz"},
        {"zh", "dashDay", "白天"},
        // Greek writes AI in Greek capitals in one text and in Latin letters in the other;
        // Russian the other way round.
        {"el", "dashPodFeature1", "Μετατροπή σημειώσεων σε podcast με \u0391\u0399"},
        {"el", "dashLearningCurveSubtitle", "Ρυθμισμένη από AI"},
        {"ru", "dashPodFeature1", "Превратите заметки в AI-подкасты"},
        {"ru", "dashLearningCurveSubtitle", "Настроена ИИ"},
    });
    expectSameTexts({{"dashCloudTitle", "navMyCloud", {}}});
    for (const QString &lang : allLanguages()) {
        const std::string l = lang.toStdString();
        // French and Italian use one word for the average and for medium priority. A difference in
        // these two fails, and so does a match in any other language.
        EXPECT_EQ(messageText(lang, "dashAverage") == messageText(lang, "todoPriorityMedium"), isOneOf(lang, {"fr", "it"})) << l;
        EXPECT_EQ(messageText(lang, "themeDefault") == messageText(lang, "appFontStandard"),
                  isOneOf(lang, {"de", "ko", "nl", "no", "sv"})) << l;
    }
}

} // namespace

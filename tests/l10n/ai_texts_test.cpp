// The AI card wizard, generation progress, failure and AI settings texts.
#include "catalogue_texts.h"

namespace {

// Checks the messages with a value put in, where the layout around the value matters: the order of
// the numbers, the blank lines between paragraphs and the spacing at the colon.
TEST(AiTexts, ParameterisedMessagesKeepEachLanguagesLayout)
{
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto l10n = lookupAppLocalizations(AppLocale(code));
        const std::string lang = code.toStdString();
        // The numbers keep their Latin digits in Persian too. The other languages are all held to
        // the English text.
        EXPECT_EQ(l10n->aiStep(2, 5), code == QLatin1String("fa") ? QStringLiteral("مرحله 2 از 5") : QStringLiteral("Step 2 of 5")) << lang;
        // Three paragraphs separated by one blank line; the extension unchanged in the first.
        const QStringList paragraphs = l10n->fileUnsupportedFormat(QStringLiteral("M4A")).split(QStringLiteral("\n\n"));
        // The indexes below need the three parts, so a wrong count stops the test here.
        ASSERT_EQ(paragraphs.size(), 3) << lang;
        EXPECT_TRUE(paragraphs[0].endsWith(QStringLiteral("M4A"))) << lang;
        // A single line break inside a paragraph fails, and so does a third one between two:
        // splitting "a\n\n\nb" leaves "\nb" as the second part.
        for (const QString &p : paragraphs)
            EXPECT_FALSE(p.trimmed().isEmpty() || p.contains(QLatin1Char('\n'))) << lang;
        // The error label: French puts a space before its colon, Chinese uses the full-width one.
        const QString error = l10n->fileError(QStringLiteral("boom"));
        // The three branches differ only around the colon: "Erreur : boom" has a space on both
        // sides, "错误：boom" has none, and the rest need ": " with no space before it, whatever
        // their word for error is.
        if (code == QLatin1String("fr"))
            EXPECT_EQ(error, QStringLiteral("Erreur : boom"));
        else if (code == QLatin1String("zh"))
            EXPECT_EQ(error, QStringLiteral("错误：boom"));
        else
            EXPECT_TRUE(error.endsWith(QStringLiteral(": boom")) && !error.contains(QStringLiteral(" :"))) << lang;
    }
    // The loop checks only the layout; this pins the whole English text.
    EXPECT_EQ(catalogueFor("en")->fileUnsupportedFormat(QStringLiteral("M4A")),
              QStringLiteral("Unsupported file format: M4A\n\nOnly MP3 and WAV audio files are supported.\n\nPlease select a valid audio file."));
}

// Holds the other languages to the English words, so a translation added to one of them fails here
// until the test is changed with it.
TEST(AiTexts, TheUploadStepStaysInEnglishExceptInPersian)
{
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const bool fa = code == QLatin1String("fa");
        EXPECT_EQ(constantText(code, "stepUploadContent"),
                  fa ? QStringLiteral("بارگذاری محتوا") : QStringLiteral("Upload Content")) << code.toStdString();
    }
}

// Takes the emoji from the English text and expects the same start in each language, so an emoji
// changed in English has to be changed in all of them.
TEST(AiTexts, ProgressMessagesKeepTheirEmojiAndEndInThreeFullStops)
{
    const char *withEmoji[] = {"aiCraftingFlashcards", "aiAnalyzingContent", "aiUnderstandingConcepts",
                               "aiCreatingFlashcards", "aiOptimizingLearning", "aiAlmostReady", "aiReadingPaper",
                               "aiCuttingConcepts", "aiFoldingFlashcards", "aiStitchingLearning", "aiOrigamiComplete"};
    for (const char *key : withEmoji) {
        const QString english = constantText("en", key);
        // Keeps everything up to and including the first space. With no space indexOf gives -1,
        // the length becomes 0 and the check below stops the test, as each text would start with
        // an empty string.
        const QString emojiAndSpace = english.left(english.indexOf(QLatin1Char(' ')) + 1);
        ASSERT_FALSE(emojiAndSpace.isEmpty()) << key;
        for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
            const QString text = constantText(code, key);
            EXPECT_TRUE(text.startsWith(emojiAndSpace)) << code.toStdString() << " " << key;
            // Three separate full stops, not the single character "…", which looks much the same
            // on screen.
            EXPECT_TRUE(text.endsWith(QStringLiteral("...")) && !text.contains(QStringLiteral("…"))) << code.toStdString() << " " << key;
        }
    }
    // These three are checked for their ending only, not for an emoji.
    for (const char *key : {"aiPleaseWait", "aiFoldingMagic", "aiEnterTextHere"})
        for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
            const QString text = constantText(code, key);
            EXPECT_TRUE(text.endsWith(QStringLiteral("...")) && !text.contains(QStringLiteral("…"))) << code.toStdString() << " " << key;
        }
}

// Arabic and Persian digits are different characters even where they look alike, so "٢٤" and "۲۴"
// can't be swapped. Within Arabic the usage texts have their own digits while the audio limit
// keeps a Latin 10, so the digits can't be changed for a whole language at once.
TEST(AiTexts, NumbersInConstantTextsUseEachLanguagesDigitsAndUnits)
{
    expectTexts({
        {"ar", "aiUsageLast24Hours", "آخر ٢٤ ساعة"},
        {"ar", "aiUsageLast7Days", "آخر ٧ أيام"},
        {"ar", "aiUsageLast30Days", "آخر ٣٠ يوم"},
        {"fa", "aiUsageLast24Hours", "طی ۲۴ ساعت گذشته"},
        {"fa", "aiUsageLast7Days", "طی ۷ روز گذشته"},
        {"fa", "aiUsageLast30Days", "طی ۳۰ روز گذشته"},
        {"fa", "aiAudioTooLarge", "فایل صوتی خیلی بزرگ است (حداکثر ۱۰ مگابایت)"},
        {"ar", "aiAudioTooLarge", "ملف الصوت كبير جداً (الحد الأقصى 10 ميجابايت)"},
        {"en", "aiAudioTooLarge", "Audio file is too large (max 10MB)"},
    });
    // The unit is written in three special ways: French has "Mo", Russian "МБ", and Swedish puts a
    // space before "MB".
    EXPECT_TRUE(constantText("fr", "aiAudioTooLarge").contains(QStringLiteral("(max 10 Mo)")));
    EXPECT_TRUE(constantText("ru", "aiAudioTooLarge").contains(QStringLiteral("(макс. 10 МБ)")));
    EXPECT_TRUE(constantText("sv", "aiAudioTooLarge").contains(QStringLiteral("(max 10 MB)")));
    // The remaining languages write the limit without a space. Only that part is compared, so the
    // words around it are free to differ.
    for (const char *lang : {"de", "el", "en", "es", "it", "ja", "ko", "nl", "no", "tr", "zh"})
        EXPECT_TRUE(constantText(lang, "aiAudioTooLarge").contains(QStringLiteral("10MB"))) << lang;
}

// Pins wordings that differ on purpose or by language, so that making them uniform shows up as a
// failure.
TEST(AiTexts, LanguagesKeepTheirBoundWording)
{
    // Whole texts are compared here. The Turkish term in the call after this one is only a stem,
    // because the word takes endings: aiCreatingFlashcardsTitle has "bilgi kartlarınızı".
    expectTexts({
        // Turkish says YZ, AI and Yapay Zeka in different texts; Persian keeps AI in one.
        {"tr", "aiFocusQuestion", "YZ neye odaklansın?"},
        {"tr", "aiCreatingFlashcardsTitle", "YZ bilgi kartlarınızı oluşturuyor"},
        {"tr", "aiUsageAIGeneration", "YZ Kartları ve YZ Öğretmen"},
        {"tr", "aiLanguageTitle", "AI Yanıt Dili"},
        {"tr", "aiModeTitle", "AI Yanıt Modu"},
        {"tr", "aiSettingsTitle", "AI Ayarları"},
        {"tr", "aiUsageTitle", "AI Kullanım İstatistikleri"},
        {"tr", "aiCardGenerator", "AI Kart Oluşturucu"},
        {"tr", "aiUsageFileGeneration", "Dosyadan AI Kartları"},
        {"tr", "aiAdaptiveLearning", "Yapay Zeka Destekli Adaptif Öğrenme"},
        {"fa", "aiModeTitle", "حالت پاسخ AI"},
        {"fa", "aiCardGenerator", "سازنده کارت هوشمند"},
        {"fa", "aiUsageAIGeneration", "کارت هوشمند و معلم هوشمند"},
        {"ar", "aiModeMinimal", "مختصر"},
        {"fa", "aiModeMinimal", "کوتاه"},
        {"es", "stepRemove", "Eliminar"},
        {"fa", "stepRemove", "حذف"},
        {"fr", "stepRemove", "Supprimer"},
        {"ja", "stepRemove", "削除"},
        {"nl", "stepRemove", "Verwijderen"},
        {"ru", "stepRemove", "Удалить"},
        {"en", "aiSettingsTitle", "AI Settings"},
    });
    // The generation texts call flashcards by the word the AI texts use.
    expectTermInKeys({"aiLanguageQuestion", "aiCardsQuestion", "aiCreatingFlashcardsTitle", "aiFlashcardsAdded",
                      "aiFailedToGenerate"},
                     {{"ja", "暗記カード"}, {"ko", "플래시카드"}, {"tr", "bilgi kart"}});
}

} // namespace

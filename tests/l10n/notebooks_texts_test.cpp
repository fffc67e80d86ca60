// The notebook texts: the notebooks tab, note folders, the add-note wizard and the server errors.
#include "catalogue_texts.h"

namespace {

// The five messages that name a file are built for every language in the table, and the file name
// must appear in the marks of that language. The longest one also shows what happens to numbers
// passed in as text.
TEST(NotebooksTexts, ServerErrorsKeepTheServersNumbersAndQuoteTheFileName)
{
    struct Marks {
        const char *lang;
        const char *open;
        const char *close;
    };
    // Opening and closing marks are separate fields because they can differ: German opens low with
    // „ and closes with a straight mark. The French entries include the space inside the
    // guillemets, so that space is checked too.
    const Marks marks[] = {
        {"ar", "\"", "\""}, {"en", "\"", "\""}, {"es", "\"", "\""}, {"it", "\"", "\""}, {"ko", "\"", "\""},
        {"nl", "\"", "\""}, {"sv", "\"", "\""}, {"tr", "\"", "\""}, {"zh", "\"", "\""},
        {"de", "„", "\""},
        {"el", "«", "»"},   {"fa", "«", "»"},   {"no", "«", "»"},   {"ru", "«", "»"},   {"fr", "« ", " »"},
        {"ja", "「", "」"},
    };
    const QString name = QStringLiteral("ch1.pdf");
    for (const Marks &m : marks) {
        const auto l10n = catalogueFor(m.lang);
        const QString quoted = QString::fromUtf8(m.open) + name + QString::fromUtf8(m.close);
        // Kept in a variable because the number checks below use it again. The limits are passed
        // as strings, so the server's own grouping, as in 12,500, can go through unchanged.
        const QString tooLong = l10n->noteErrTextTooLong(name, QStringLiteral("12,500"), QStringLiteral("10,000"));
        for (const QString &text : {l10n->noteErrFileTooLarge(name, QStringLiteral("25")),
                                    l10n->noteErrMediaTooLong(name, QStringLiteral("90")),
                                    l10n->noteErrPdfTooManyPages(name, QStringLiteral("300"), QStringLiteral("200")),
                                    tooLong, l10n->noteErrUnsupportedType(name)})
            EXPECT_TRUE(text.contains(quoted)) << m.lang << ": " << text.toStdString();
        // Numbers as the server wrote them, grouping included, also in Arabic and Persian.
        EXPECT_TRUE(tooLong.contains(QStringLiteral("12,500")) && tooLong.contains(QStringLiteral("10,000"))) << m.lang;
        // The actual length has to come before the limit, which catches swapped arguments. A
        // missing first number would give -1 and pass this line, so it relies on the check above
        // that both are present.
        EXPECT_LT(tooLong.indexOf(QStringLiteral("12,500")), tooLong.indexOf(QStringLiteral("10,000"))) << m.lang;
    }
}

// Fragments are checked here instead of whole sentences: enough to show the unit, the spacing and
// the punctuation next to the number, without fixing the rest of the message.
TEST(NotebooksTexts, LimitsAndCountsSitWhereEachLanguagePutsThem)
{
    struct Unit {
        const char *lang;
        const char *megabytes; // what follows the limit in noteErrFileTooLarge
    };
    // Each fragment starts with the limit and runs on into the unit, so a template that put the
    // number elsewhere or kept the English unit would fail: French needs Mo, Russian МБ.
    const Unit units[] = {{"en", "25 MB limit."}, {"fr", "25 Mo."}, {"ru", "25 МБ."}, {"ar", "25 ميغابايت."},
                          {"fa", "25 مگابایت"}, {"ja", "25 MBの上限を超えています。"}, {"de", "25 MB."}};
    for (const Unit &u : units)
        EXPECT_TRUE(catalogueFor(u.lang)->noteErrFileTooLarge(QStringLiteral("a"), QStringLiteral("25")).contains(QString::fromUtf8(u.megabytes)))
            << u.lang;
    // English makes the limit an adjective with a hyphen, and Japanese and Korean attach the unit
    // directly, so these three cannot share the check for a space that follows.
    EXPECT_TRUE(catalogueFor("en")->noteErrMediaTooLong(QStringLiteral("a"), QStringLiteral("90")).endsWith(QStringLiteral("90-minute limit.")));
    EXPECT_TRUE(catalogueFor("ja")->noteErrMediaTooLong(QStringLiteral("a"), QStringLiteral("90")).contains(QStringLiteral("90分の上限を超えています。")));
    EXPECT_TRUE(catalogueFor("ko")->noteErrMediaTooLong(QStringLiteral("a"), QStringLiteral("90")).contains(QStringLiteral("90분 제한을 초과했습니다.")));
    // The trailing space in the searched text matters: it demands that the unit is a separate word
    // after the number.
    for (const char *lang : {"de", "el", "es", "fr", "it", "nl", "no", "ru", "sv", "tr"})
        EXPECT_TRUE(catalogueFor(lang)->noteErrMediaTooLong(QStringLiteral("a"), QStringLiteral("90")).contains(QStringLiteral("90 "))) << lang;
    EXPECT_EQ(catalogueFor("en")->noteFilesSelected(3), QStringLiteral("3 files selected"));
    EXPECT_EQ(catalogueFor("ja")->noteFilesSelected(3), QStringLiteral("3ファイル選択済み"));
    EXPECT_EQ(catalogueFor("zh")->noteFilesSelected(3), QStringLiteral("已选择 3 个文件"));
    // The number left sits in the second sentence, so the whole text is compared to show that it
    // lands there and that the first sentence carries no count.
    EXPECT_EQ(catalogueFor("ja")->noteErrFilesLeft(2), QStringLiteral("今の上限より多いファイル数です。あと2件まで追加できます。"));
    // The inserted 2 stays an ASCII digit in Persian, unlike the ۱۰ typed into the constant
    // noteMaxFiles text. The invisible joiners are written as escapes so that they can be seen in
    // the source.
    EXPECT_EQ(catalogueFor("fa")->noteErrFilesLeft(2),
              QStringLiteral("تعداد فایل\u200cها از سقف فعلی\u200cات بیشتر است. الان فقط 2 فایل دیگر می\u200cتوانی اضافه کنی."));
}

TEST(NotebooksTexts, LanguagesKeepTheirBoundWording)
{
    // Many rows hold choices that a uniform translation would undo, such as the order of AI and
    // the noun: AI-tutor in Dutch but Tutor IA in Spanish, and a phrase without the abbreviation
    // in Arabic and Persian.
    expectTexts({
        {"fa", "noteMaxFiles", "حداکثر ۱۰ فایل"},
        {"ar", "noteMaxFiles", "10 ملفات كحد أقصى"},
        {"ja", "noteMaxFiles", "最大10ファイル"},
        {"zh", "noteMaxFiles", "最多10个文件"},
        {"fa", "noteTitlePlaceholder", "مثلاً فصل ۳: ترمودینامیک"},
        {"ja", "noteTitlePlaceholder", "例：第3章 熱力学"},
        {"zh", "noteTitlePlaceholder", "例如 第3章：热力学"},
        {"ar", "noteYoutubeLink", "رابط يوتيوب"},
        {"ar", "noteYoutubeInvalid", "يرجى إدخال رابط يوتيوب صالح"},
        {"fa", "noteYoutubeLink", "لینک یوتیوب"},
        {"fa", "noteYoutubeInvalid", "لطفاً یک لینک معتبر یوتیوب وارد کنید"},
        {"el", "noteAiTutor", "AI Δάσκαλος"},
        {"ja", "noteAiTutor", "AIチューター"},
        {"ko", "noteAiTutor", "AI 튜터"},
        {"nl", "noteAiTutor", "AI-tutor"},
        {"no", "noteAiTutor", "AI-lærer"},
        {"sv", "noteAiTutor", "AI-lärare"},
        {"tr", "noteAiTutor", "AI Ders Asistanı"},
        {"zh", "noteAiTutor", "AI导师"},
        {"de", "noteAiTutor", "KI-Tutor"},
        {"es", "noteAiTutor", "Tutor IA"},
        {"it", "noteAiTutor", "Tutor IA"},
        {"fr", "noteAiTutor", "Tuteur IA"},
        {"ru", "noteAiTutor", "ИИ-репетитор"},
        {"ar", "noteAiTutor", "المعلم الذكي"},
        {"fa", "noteAiTutor", "معلم هوشمند"},
        {"fa", "noteCategorySocial", "علوم انسانی"},
        {"de", "noteFullReview", "Vollständige Übersicht"},
        {"nl", "noteFullReview", "Volledig Overzicht"},
        {"sv", "noteFullReview", "Fullständig Översikt"},
        {"ja", "noteMapExplore", "マップを動かす"},
        // Persian: فولدر for a notebook folder, یادداشت for a note but نوت in two error texts.
        {"fa", "noteFolderNew", "فولدر جدید"},
        {"fa", "noteFolderName", "نام فولدر"},
        {"fa", "noteFolderMove", "انتقال به فولدر"},
        {"fa", "noteFolderRemove", "حذف از فولدر"},
        {"fa", "noteFolderUngrouped", "بدون فولدر"},
        {"fa", "noteDeleteTitle", "حذف یادداشت"},
        {"fa", "notePageTitle", "یادداشت\u200cهای من"},
        {"fa", "noteErrProcessing", "این نوت هنوز در حال پردازش است — کمی بعد دوباره امتحان کن."},
        {"fa", "noteErrRateLimit", "به سقف ساخت فلش\u200cکارت و نوت از فایل رسیدی — بعداً دوباره امتحان کن."},
        {"es", "notePageTitle", "Mis Notas"},
        {"fr", "notePageTitle", "Mes Notes"},
        {"nl", "notePageTitle", "Mijn Notities"},
        {"sv", "notePageTitle", "Mina Anteckningar"},
        {"tr", "noteDeleteTitle", "Notu Sil"},
        {"tr", "noteFolderMove", "Klasöre Taşı"},
        {"tr", "noteFolderNew", "Yeni Klasör"},
        {"fr", "noteUploadFiles", "Télécharger des fichiers"},
        {"es", "noteFilterAll", "Todos"},
        {"fr", "noteFilterAll", "Tous"},
        {"it", "noteFilterAll", "Tutti"},
    });
    // The English example link is checked for its form first and then serves as the reference, so
    // the loop shows that no language has translated or altered it.
    const QString link = constantText("en", "noteYoutubePlaceholder");
    EXPECT_TRUE(link.startsWith(QStringLiteral("https://")) && link.contains(QStringLiteral("/watch?v=")));
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        EXPECT_EQ(constantText(code, "noteYoutubePlaceholder"), link) << code.toStdString();
        // Arabic and Persian write the service's name in their own letters. The comparison below
        // works both ways: these two must not contain the Latin name, and all others must.
        const bool ownScript = code == QLatin1String("ar") || code == QLatin1String("fa");
        for (const char *key : {"noteYoutubeLink", "noteYoutubeInvalid"})
            EXPECT_EQ(constantText(code, key).contains(QStringLiteral("YouTube")), !ownScript) << code.toStdString() << " " << key;
        // Progress texts end in three separate dots. The single ellipsis character looks almost
        // the same but fails this check.
        for (const char *key : {"noteCreating", "noteProcessingMessage"})
            EXPECT_TRUE(constantText(code, key).endsWith(QStringLiteral("..."))) << code.toStdString() << " " << key;
        const QString maxFiles = constantText(code, "noteMaxFiles");
        // Persian has to lack the ASCII number because its text says ۱۰, as pinned above. Arabic
        // is not exempt here: its text keeps 10.
        EXPECT_EQ(maxFiles.contains(QStringLiteral("10")), code != QLatin1String("fa")) << code.toStdString();
    }
}

// Ties the notebook wording to keys used elsewhere, so changing a shared word means changing each
// key of the pair, except in the languages listed as exempt.
TEST(NotebooksTexts, SharedWordingWithTheShellTheDeckScreensAndTheDrive)
{
    // Some rows work as a chain. boxContinue equals commonContinue in every language, so German,
    // exempt in both noteContinue rows, has Fortfahren for the two of them and Weiter only for the
    // notes.
    expectSameTexts({
        {"noteError", "boxError", {}},
        {"noteCategoryArts", "categoryArts", {}},
        {"noteCategoryArts", "subjectsArts", {}},
        {"noteCategoryLanguages", "categoryLanguages", {}},
        {"noteContinue", "commonContinue", {"de"}},
        {"noteContinue", "boxContinue", {"de"}},
        {"boxContinue", "commonContinue", {}},
        {"noteMapDone", "commonDone", {"fa"}},
        {"noteDelete", "noteDeleteButton", {}},
        {"noteDelete", "commonDelete", {"sv"}},
        {"noteFolderRemove", "folderRemoveFromFolder", {"el", "es", "fa", "ru", "tr"}},
        {"noteCategoryScience", "categoryScience", {"el", "ru", "sv", "tr"}},
        {"filesRenameFile", "noteRename", {"tr"}},
        {"filesNewFolder", "noteFolderNew", {"fa", "tr"}},
        {"filesMoveToFolder", "noteFolderMove", {"it", "fa", "tr"}},
        {"filesFilterAll", "noteFilterAll", {"es", "fr", "it"}},
    });
    // Shows what lies behind some of the exemptions. The two Italian texts differ only in the
    // preposition, nella against in. The Swedish row also fixes noteDeleteButton, which has to
    // equal noteDelete everywhere.
    expectTexts({
        {"de", "noteContinue", "Weiter"},
        {"de", "boxContinue", "Fortfahren"},
        {"fa", "noteMapDone", "تمام"},
        {"sv", "noteDelete", "Ta bort"},
        {"it", "filesMoveToFolder", "Sposta nella cartella"},
        {"it", "noteFolderMove", "Sposta in cartella"},
    });
    // Checked for English alone, so other languages may name the tutor differently in the two
    // places.
    EXPECT_EQ(constantText("en", "pdfTutorTitle"), constantText("en", "noteAiTutor"));
    // The French texts for uploading to the notes and to the drive have to stay different, so
    // neither may be copied over the other.
    EXPECT_NE(constantText("fr", "noteUploadFiles"), constantText("fr", "filesUpload"));
}

} // namespace

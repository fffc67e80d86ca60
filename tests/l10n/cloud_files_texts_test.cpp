// The cloud drive, voice recorder and playlist texts.
#include "catalogue_texts.h"

namespace {

TEST(CloudFilesTexts, ParameterisedMessagesPlaceTheirArgumentsTheWayEachLanguageDoes)
{
    // The progress goes in as finished text, not as two numbers, so the message only decides what
    // stands around "3/12". German sets a space before the ellipsis, and Japanese puts the figure
    // first.
    EXPECT_EQ(catalogueFor("en")->cloudSyncingCount(QStringLiteral("3/12")), QStringLiteral("Syncing 3/12…"));
    EXPECT_EQ(catalogueFor("de")->cloudSyncingCount(QStringLiteral("3/12")), QStringLiteral("Synchronisiere 3/12 …"));
    EXPECT_EQ(catalogueFor("ja")->cloudSyncingCount(QStringLiteral("3/12")), QStringLiteral("3/12件を同期中…"));
    const auto en = catalogueFor("en");
    // The folder's name is itself a catalogue text here, so rewording the root folder changes this
    // sentence too.
    EXPECT_EQ(en->filesFileMoved(en->filesCloudRoot()), QStringLiteral("Moved to Root"));
    EXPECT_EQ(en->filesFilesMoved(3, QStringLiteral("Biology")), QStringLiteral("3 items moved to Biology"));
    // The Korean particle depends on the last sound of the folder's name, which the catalogue
    // cannot know, so the text carries both forms as "(으)로".
    EXPECT_EQ(catalogueFor("ko")->filesFilesMoved(3, QStringLiteral("Biology")), QStringLiteral("3개 항목을 Biology(으)로 이동했어요"));
    // Russian 12 ends in 2 but takes the form for many, "файлов", because 12 to 14 are exceptions
    // to the last-digit rule.
    EXPECT_EQ(catalogueFor("ru")->filesDeleteSelectedConfirm(12), QStringLiteral("Удалить 12 файлов? Это действие нельзя отменить."));
    EXPECT_EQ(catalogueFor("tr")->filesDeleteSelectedConfirm(12), QStringLiteral("12 dosya silinsin mi? Geri alınamaz."));
    EXPECT_EQ(catalogueFor("ja")->playlistTrackCount(7), QStringLiteral("7曲"));
    EXPECT_EQ(catalogueFor("zh")->playlistTrackCount(7), QStringLiteral("7 首"));
    // A number passed in keeps ASCII digits without grouping even in Persian, while the fixed 120
    // in the Persian recording limit is written in Persian digits.
    EXPECT_EQ(catalogueFor("fa")->filesSelectedCount(1024), QStringLiteral("1024 انتخاب شده"));
    EXPECT_EQ(catalogueFor("ar")->playlistTrackCount(15), QStringLiteral("15 مقطعًا"));
}

TEST(CloudFilesTexts, TrackCountsAndTheSelectionsDeleteTakeTheCountsPluralForm)
{
    // The counts sit where the plural form changes. Russian 1 and 21 share one form, 3 takes the
    // second and 5 the third. Arabic has six forms, reached here with 0, 1, 2, 3, 11 and 100. The
    // two messages may treat a form differently: for Arabic 0 the tracks say "no tracks" in words,
    // while the delete text keeps the figure.
    const struct {
        const char *lang;
        int count;
        const char *tracks;
        const char *deleteFiles;
    } cases[] = {
        {"en", 1, "1 track", "Delete File"},
        {"en", 2, "2 tracks", "Delete 2 Files"},
        {"en", 0, "0 tracks", "Delete 0 Files"},
        {"ru", 1, "1 трек", "Удалить 1 файл"},
        {"ru", 3, "3 трека", "Удалить 3 файла"},
        {"ru", 5, "5 треков", "Удалить 5 файлов"},
        {"ru", 21, "21 трек", "Удалить 21 файл"},
        {"ar", 0, "لا مقاطع", "حذف 0 ملف"},
        {"ar", 1, "مقطع واحد", "حذف الملف"},
        {"ar", 2, "مقطعان", "حذف الملفين"},
        {"ar", 3, "3 مقاطع", "حذف 3 ملفات"},
        {"ar", 11, "11 مقطعًا", "حذف 11 ملفًا"},
        {"ar", 100, "100 مقطع", "حذف 100 ملف"},
        {"fr", 1, "1 piste", "Supprimer le fichier"},
        {"fr", 4, "4 pistes", "Supprimer 4 fichiers"},
        {"de", 1, "1 Titel", "Datei löschen"},
        {"de", 4, "4 Titel", "4 Dateien löschen"},
        {"el", 1, "1 κομμάτι", "Διαγραφή αρχείου"},
        {"es", 1, "1 pista", "Eliminar archivo"},
        {"it", 2, "2 brani", "Elimina 2 file"},
        {"nl", 1, "1 nummer", "Bestand verwijderen"},
        {"ja", 3, "3曲", "3件のファイルを削除"},
        {"ko", 3, "3곡", "파일 3개 삭제"},
        {"zh", 3, "3 首", "删除 3 个文件"},
        {"tr", 3, "3 parça", "3 dosyayı sil"},
    };
    for (const auto &c : cases) {
        const auto l10n = catalogueFor(c.lang);
        EXPECT_EQ(l10n->playlistTrackCount(c.count), QString::fromUtf8(c.tracks)) << c.lang << " " << c.count;
        EXPECT_EQ(l10n->filesDeleteFiles(c.count), QString::fromUtf8(c.deleteFiles)) << c.lang << " " << c.count;
    }
    // Several files always say how many go, in every language; one file reads like its own menu
    // (but in Russian, whose "one" form also serves 21, 31 …).
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto l10n = lookupAppLocalizations(AppLocale(code));
        // The range starts at 3 because Arabic has a dual that names two files without a figure.
        // It runs past 102 so that each remainder of 100 occurs, which the Arabic forms depend on:
        // 103 to 110 read like 3 to 10, and 111 like 11.
        for (int n = 3; n <= 112; ++n) {
            EXPECT_TRUE(l10n->filesDeleteFiles(n).contains(QString::number(n))) << code.toStdString() << " " << n;
            EXPECT_TRUE(l10n->playlistTrackCount(n).contains(QString::number(n))) << code.toStdString() << " " << n;
        }
        if (code != QLatin1String("ru"))
            EXPECT_EQ(l10n->filesDeleteFiles(1), l10n->filesDeleteFile()) << code.toStdString();
    }
}

TEST(CloudFilesTexts, TheDeleteDialogQuotesTheFileNameWithEachLanguagesMarks)
{
    struct Marks {
        const char *lang;
        const char *open;
        const char *close;
    };
    // One row per supported language, kept by hand, so a new language needs its own row here.
    // German pairs a low opening mark with a straight closing one, and the French marks include
    // their inner spaces.
    const Marks marks[] = {
        {"ar", "\"", "\""}, {"el", "\"", "\""}, {"en", "\"", "\""}, {"es", "\"", "\""}, {"it", "\"", "\""},
        {"ko", "\"", "\""}, {"nl", "\"", "\""}, {"sv", "\"", "\""}, {"tr", "\"", "\""},
        {"de", "„", "\""},
        {"fa", "«", "»"},   {"no", "«", "»"},   {"ru", "«", "»"},   {"fr", "« ", " »"},
        {"zh", "“", "”"},   {"ja", "「", "」"},
    };
    const QString name = QStringLiteral("notes.txt");
    for (const Marks &m : marks) {
        const QString text = catalogueFor(m.lang)->filesDeleteConfirm(name);
        // Opening mark, name and closing mark are searched as one piece, so the right marks
        // elsewhere in the sentence do not count.
        EXPECT_TRUE(text.contains(QString::fromUtf8(m.open) + name + QString::fromUtf8(m.close))) << m.lang << ": " << text.toStdString();
    }
    // The loop ignores the rest of the sentence. These two fix it whole, with the ASCII question
    // mark in English and the full-width one in Japanese.
    EXPECT_EQ(catalogueFor("en")->filesDeleteConfirm(name), QStringLiteral("Delete \"notes.txt\"?"));
    EXPECT_EQ(catalogueFor("ja")->filesDeleteConfirm(name), QStringLiteral("「notes.txt」を削除しますか？"));
}

TEST(CloudFilesTexts, EllipsesAndPunctuationFollowEachKey)
{
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto l10n = lookupAppLocalizations(AppLocale(code));
        // Both conditions matter: the text must end in the single ellipsis character, and three
        // full stops must not occur anywhere in it.
        for (const QString &text : {l10n->cloudUploading(), l10n->filesMoveTo(), l10n->cloudSyncingCount(QStringLiteral("2"))})
            EXPECT_TRUE(text.endsWith(QStringLiteral("…")) && !text.contains(QStringLiteral("..."))) << code.toStdString() << ": " << text.toStdString();
    }
    // The hint is listed by language because it does not follow the rule of the loop above:
    // English has three full stops, German a space before the ellipsis, and Chinese two ellipsis
    // characters in a row.
    expectTexts({
        {"en", "filesTextFileContentHint", "Write something..."},
        {"de", "filesTextFileContentHint", "Schreib etwas …"},
        {"zh", "filesTextFileContentHint", "写点什么……"},
        {"zh", "filesDeleteFolderConfirm", "删除此文件夹？其中的文件将移至根目录，不会被删除。"},
        {"zh", "videoPreparing", "视频正在处理中,请稍后再试"},
    });
    for (const char *lang : {"fa", "ja"})
        EXPECT_TRUE(constantText(lang, "filesTextFileContentHint").endsWith(QStringLiteral("…"))) << lang;
    // One file and a folder: full-width question marks; a selection, a playlist and a recording:
    // the ASCII one.
    for (const char *lang : {"ja", "zh"}) {
        const auto l10n = catalogueFor(lang);
        EXPECT_TRUE(l10n->filesDeleteConfirm(QStringLiteral("a")).contains(QStringLiteral("？"))) << lang;
        EXPECT_TRUE(l10n->filesDeleteFolderConfirm().contains(QStringLiteral("？"))) << lang;
        // The full-width mark is ruled out as well, so a text that mixes both kinds fails.
        for (const QString &text : {l10n->filesDeleteSelectedConfirm(2), l10n->playlistDeleteConfirm(), l10n->recorderDiscardConfirm()})
            EXPECT_TRUE(text.contains(QLatin1Char('?')) && !text.contains(QStringLiteral("？"))) << lang << ": " << text.toStdString();
    }
    // These Chinese texts keep the ASCII comma, while the folder deletion text above has the
    // full-width one. Replacing one kind by the other across the whole language would break one of
    // the two checks.
    for (const char *key : {"playlistEmpty", "recorderLimitReached", "docPreparing", "videoPreparing"}) {
        const QString zh = constantText("zh", key);
        EXPECT_TRUE(zh.contains(QLatin1Char(',')) && !zh.contains(QStringLiteral("，"))) << key;
    }
}

TEST(CloudFilesTexts, TheMicrophoneNoticeAndTheRecordingLimit)
{
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const QString path = constantText(code, "audioSettingsPath");
        // Arrows point in the reading direction, so Arabic and Persian expect the left arrow.
        const bool rightToLeft = code == QLatin1String("ar") || code == QLatin1String("fa");
        EXPECT_TRUE(path.endsWith(QStringLiteral(" Tavora"))) << code.toStdString();
        // Three arrows mean four steps, the last of them the app's own name. An arrow pointing the
        // wrong way is not counted, so a mixed path fails too.
        EXPECT_EQ(path.count(rightToLeft ? QStringLiteral("←") : QStringLiteral("→")), 3) << code.toStdString();
        EXPECT_TRUE(constantText(code, "audioEnableMicrophone").contains(QStringLiteral("iOS"))) << code.toStdString();
        const QString limit = constantText(code, "recorderLimitReached");
        // Persian writes this fixed figure in its own digits and must not show the ASCII ones.
        // Arabic, though also read from right to left, keeps "120" and takes the other branch.
        if (code == QLatin1String("fa"))
            EXPECT_TRUE(limit.contains(QStringLiteral("۱۲۰")) && !limit.contains(QStringLiteral("120")));
        else
            EXPECT_TRUE(limit.contains(QStringLiteral("120"))) << code.toStdString();
    }
    expectTexts({
        {"ar", "audioSettingsPath", "الإعدادات ← الخصوصية والأمان ← الميكروفون ← Tavora"},
        {"fa", "audioSettingsPath", "تنظیمات ← حریم خصوصی و امنیت ← میکروفون ← Tavora"},
        {"fr", "audioSettingsPath", "Réglages → Confidentialité → Microphone → Tavora"},
        {"ru", "audioSettingsPath", "Настройки → Конфиденциальность → Микрофон → Tavora"},
        {"ko", "audioSettingsPath", "설정 → 개인정보 보호 → 마이크 → Tavora"},
        {"de", "audioEnableMicrophone", "Aktiviere den Mikrofonzugriff in den iOS-Einstellungen."},
        {"zh", "audioEnableMicrophone", "请在 iOS 设置中开启麦克风权限。"},
        {"fa", "recorderLimitReached", "به سقف ۱۲۰ دقیقه رسیدی — ضبط ذخیره شد"},
        {"ar", "recorderLimitReached", "وصلت إلى حد 120 دقيقة — تم حفظ التسجيل"},
        {"ja", "recorderLimitReached", "120分の上限に達しました。録音を保存しました"},
        {"zh", "recorderLimitReached", "已达 120 分钟上限,录音已保存"},
    });
}

TEST(CloudFilesTexts, LanguagesKeepTheirBoundWording)
{
    // A line may break after an ordinary hyphen, which would part the "+" from its word; U+2011
    // forbids that. The Persian title holds a zero-width non-joiner, U+200C, which keeps the
    // plural ending from joining the word. Both are written as escapes because they are hard to
    // tell from ordinary characters, or cannot be seen, in an editor.
    expectTexts({
        // "+" bound to the next word with a non-breaking hyphen.
        {"de", "playlistEmpty", "Noch keine Playlists — erstelle eine mit der +\u2011Taste"},
        {"nl", "playlistEmpty", "Nog geen afspeellijsten — maak er een met de +\u2011knop"},
        {"no", "playlistEmpty", "Ingen spillelister ennå — lag en med +\u2011knappen"},
        {"sv", "playlistEmpty", "Inga spellistor än — skapa en med +\u2011knappen"},
        {"de", "playlistsTitle", "Playlists"},
        {"fr", "playlistsTitle", "Playlists"},
        {"it", "playlistsTitle", "Playlist"},
        {"el", "filesAddMenuTitle", "Προσθήκη στο cloud"},
        {"fr", "filesAddMenuTitle", "Ajouter au cloud"},
        {"it", "filesAddMenuTitle", "Aggiungi al cloud"},
        {"fa", "filesAddMenuTitle", "افزودن به کلاود"},
        {"fa", "filesCloudTitle", "فایل\u200cهای ابری"},
        {"fa", "filesNewFolder", "پوشه جدید"},
        {"fa", "filesFolderName", "نام پوشه"},
        {"de", "filesCloudRoot", "Stammordner"},
        {"el", "filesCloudRoot", "Αρχική"},
        {"it", "filesCloudRoot", "Principale"},
        {"ko", "filesCloudRoot", "최상위"},
        {"nl", "filesCloudRoot", "Hoofdmap"},
        {"es", "filesFilterAll", "Todo"},
        {"fr", "filesFilterAll", "Tout"},
        {"it", "filesFilterAll", "Tutto"},
        {"fr", "filesUpload", "Importer des fichiers"},
    });
    // Only the listed languages are held to the plain word, and nothing is asserted about the
    // others. French, for one, is in the list for audio but not in this one.
    for (const char *lang : {"de", "es", "it", "nl", "no", "sv", "tr"})
        EXPECT_EQ(constantText(lang, "filesFilterVideo"), QStringLiteral("Video")) << lang;
    for (const char *lang : {"de", "es", "fr", "it", "nl"})
        EXPECT_EQ(constantText(lang, "filesFilterAudio"), QStringLiteral("Audio")) << lang;
    // German calls the root "Stammordner" as a folder name but "Hauptverzeichnis" in this warning,
    // so the two are checked separately. The Turkish phrase is matched with its case ending, as it
    // stands in the sentence.
    EXPECT_TRUE(constantText("de", "filesDeleteFolderConfirm").contains(QStringLiteral("Hauptverzeichnis")));
    EXPECT_TRUE(constantText("tr", "filesDeleteFolderConfirm").contains(QStringLiteral("ana dizine")));
}

TEST(CloudFilesTexts, SharedWordingWithTheShellAndTheDeckFolders)
{
    // An exception is a rule of its own: Greek and Turkish must keep different words for the two
    // kinds of folder, and making them equal fails. An empty list demands the same text in every
    // supported language.
    expectSameTexts({
        {"filesSortByName", "commonName", {}},
        {"filesNewFolder", "folderNewFolder", {"el", "tr"}},
        {"filesDeleteFolder", "folderDeleteFolder", {"el", "tr"}},
    });
}

} // namespace

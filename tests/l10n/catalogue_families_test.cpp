// Each family of the catalogue holds every key its screens read, in all sixteen languages.
#include "l10n/app_localizations.h"
#include "l10n_catalogue_table.h"

#include <QMap>
#include <QSet>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

TEST(CatalogueFamilies, EachFamilyHoldsAllOfItsKeys)
{
    const QMap<QString, int> expected = {
        {QStringLiteral("subjects"), 44},
        {QStringLiteral("pdf_editor"), 27},
        {QStringLiteral("deck_list"), 73},
        {QStringLiteral("deck_screen"), 52},
        {QStringLiteral("study"), 49},
        {QStringLiteral("card_editing"), 71},
        {QStringLiteral("focus"), 109},
        {QStringLiteral("ai"), 90},
        {QStringLiteral("ai_request"), 1},
        {QStringLiteral("library"), 25},
        {QStringLiteral("cloud_files"), 77},
        {QStringLiteral("notebooks"), 62},
        {QStringLiteral("settings"), 45},
        {QStringLiteral("text_actions"), 49},
        {QStringLiteral("todo"), 99},
        {QStringLiteral("planner"), 64},
        {QStringLiteral("weekly_review"), 66},
        {QStringLiteral("progress"), 82},
    };
    QMap<QString, int> found;
    for (const CatalogueMessage &m : catalogueMessages())
        ++found[QString::fromLatin1(m.family)];
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(found.value(it.key()), it.value()) << it.key().toStdString();
}

// The message families hold 1,161 keys. The desktop build adds a few keys of its own for what
// only it shows (the browser step of sign-in, start-up failures, why a theme pack failed, a
// chosen PDF or image gone before it was sent, a playlist without tracks, a PDF whose pages
// may not be changed, an upload the server refused, the length of pasted text and a shared
// deck's copies counted in the language's plural forms, a session that ended before its account
// could be deleted, a desktop without a notification service, a legal page's copied address,
// the text actions' command line, launcher actions and shortcut hint);
// they are listed here so that a key added or lost anywhere else shows up
// as a changed total.
TEST(CatalogueFamilies, AllMessageKeysExistInSixteenLanguages)
{
    const QSet<QString> desktopKeys = {
        QStringLiteral("loginBrowserDone"),    QStringLiteral("loginBrowserFailed"),
        QStringLiteral("loginBrowserWaiting"), QStringLiteral("startupDatabaseError"),
        QStringLiteral("startupKeychainError"), QStringLiteral("themeDownloadTooManyMissing"),
        QStringLiteral("themeDownloadFailed"), QStringLiteral("aiSourceFileNotFound"),
        QStringLiteral("playlistNoTracks"), QStringLiteral("pdfEditorPagesLocked"),
        QStringLiteral("pdfEditorUploadFailed"), QStringLiteral("filesShareFailed"),
        QStringLiteral("filesClearSelection"), QStringLiteral("filesDeleteFiles"),
        QStringLiteral("filesUploadRefusedTitle"), QStringLiteral("filesUploadRefusedHint"),
        QStringLiteral("filesRetryUpload"), QStringLiteral("filesSaveCopy"),
        QStringLiteral("filesDiscardUpload"), QStringLiteral("filesDiscardUploadConfirm"),
        QStringLiteral("filesDiscardUploadWarning"), QStringLiteral("filesCopySaved"),
        QStringLiteral("aiTextCharacters"), QStringLiteral("libraryDownloadCount"),
        QStringLiteral("settingsAccountNotDeleted"), QStringLiteral("notificationServiceMissingMessage"),
        QStringLiteral("settingsLinkCopied"), QStringLiteral("textActionLinuxHint"),
        QStringLiteral("textActionDesktopExplain"), QStringLiteral("textActionDesktopTranslate"),
        QStringLiteral("textActionDesktopMakeCards"), QStringLiteral("textActionDesktopMakeCard"),
        QStringLiteral("textActionDesktopSettings"), QStringLiteral("textActionSelectionUnavailable"),
        QStringLiteral("textActionOutsideTooLong"),
    };
    int familyKeys = 0;
    QSet<QString> seenDesktopKeys;
    for (const CatalogueMessage &m : catalogueMessages()) {
        const QString key = QString::fromLatin1(m.key);
        if (desktopKeys.contains(key))
            seenDesktopKeys.insert(key);
        else
            ++familyKeys;
    }
    EXPECT_EQ(familyKeys, 1161);
    EXPECT_EQ(seenDesktopKeys, desktopKeys);

    ASSERT_EQ(AppLocalizations::supportedLanguageCodes().size(), 16);
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto catalogue = lookupAppLocalizations(AppLocale(code));
        for (const CatalogueMessage &m : catalogueMessages()) {
            QVariantList args;
            for (CatalogueMessage::ArgType t : m.args)
                args << (t == CatalogueMessage::ArgType::Int ? QVariant(3) : QVariant(QStringLiteral("x")));
            EXPECT_FALSE(m.call(*catalogue, args).trimmed().isEmpty()) << code.toStdString() << " " << m.key;
        }
    }
}

} // namespace

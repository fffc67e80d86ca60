// Theme packs fetched from the server model's own sample packs: what the server lacks or
// spoils decides whether a download counts, and what arrives is what the server holds.
#include "services/theme_download.h"

#include "server/model/themes_part.h"
#include "support/run_task.h"
#include "support/signed_out_server_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test works on its own copy of the packs in m_root, which the model serves. A case can
// therefore damage files on the server side and compare what was downloaded with that same folder.
class ThemeDownloadFromServerTest : public SignedOutServerTest
{
public:
    void SetUp() override
    {
        // The base fixture is set up first, then the packs are copied, and only then is the model
        // pointed at them.
        SignedOutServerTest::SetUp();
        restorePacks();
        model.use<ThemesPart>().setRoot(m_root.path());
    }

    // A fresh copy of the build's packs, which a case may spoil.
    void restorePacks()
    {
        for (const QString &theme : ThemesPart::folders()) {
            // QFile::copy does not overwrite an existing file, so a spoiled copy has to go before
            // the fresh one can take its place.
            QDir(root(theme)).removeRecursively();
            const QDir from(QStringLiteral(TAVORA_THEME_PACKS_DIR) + '/' + theme);
            QDir().mkpath(root(theme));
            for (const QString &name : from.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(from.filePath(name), root(theme) + '/' + name));
        }
    }

    QString root(const QString &theme) const { return m_root.path() + '/' + theme; }
    static QString packed(const QString &theme, const QString &name)
    {
        return ThemeDownloadService::themeDirectoryPath(theme) + '/' + name;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so comparing bytes says little without the
        // file counts checked beside it.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList packFiles(const QString &theme)
    {
        // Hidden files are listed too, so a stray dot file in the pack would upset the expected
        // counts.
        return QDir(ThemeDownloadService::themeDirectoryPath(theme)).entryList(QDir::Files | QDir::Hidden);
    }
    static bool download(const QString &theme) { return runTask(ThemeDownloadService::downloadTheme(theme), 120000); }
    static QString status() { return ThemeDownloadService::instance().downloadStatus(); }

    QTemporaryDir m_root;
    ServerModel model{server};
};

} // namespace

TEST_F(ThemeDownloadFromServerTest, EveryLookArrivesWholeAsTheServerHoldsIt)
{
    for (const QString &theme : ThemesPart::folders()) {
        SCOPED_TRACE(theme.toStdString());
        ASSERT_TRUE(download(theme));
        EXPECT_EQ(status(), "Download complete!");
        EXPECT_TRUE(runTask(ThemeDownloadService::isThemeDownloaded(theme)));
        const QStringList names = ThemeDownloadService::packFileNames(theme);
        // The count rules out extra files, and the loop below then compares each expected one byte
        // for byte.
        ASSERT_EQ(packFiles(theme).size(), names.size());
        for (const QString &name : names)
            EXPECT_EQ(bytesOf(packed(theme, name)), bytesOf(root(theme) + '/' + name)) << name.toStdString();
    }
}

TEST_F(ThemeDownloadFromServerTest, WhatTheServerLacksOrSpoilsDecidesTheOutcome)
{
    using Spoil = std::function<void(ThemeDownloadFromServerTest &)>;
    // Runs act on the pack file names that pick chooses by position or by name. Positions are
    // those of packFileNames, counted from 0.
    auto each = [](const QString &theme, std::function<bool(int, const QString &)> pick,
                   std::function<void(const QString &)> act) {
        const QStringList names = ThemeDownloadService::packFileNames(theme);
        for (int i = 0; i < names.size(); ++i)
            if (pick(i, names[i]))
                act(names[i]);
    };
    struct Case {
        const char *name;
        QString theme;
        Spoil spoil;
        bool counts;
        QString status;
        int filesKept;
    };
    // The two fantasy rows sit on either side of the limit for a pack of 89 files: 18 bad ones
    // leave 71, which fails, and 17 leave 72, which counts. Losing every clip leaves just 45
    // files, but all the pictures are there, so that download counts as well.
    const Case cases[] = {
        {"no clips on the server", "anime",
         [&](ThemeDownloadFromServerTest &t) {
             each("anime", [](int, const QString &n) { return n.endsWith(".mp4"); },
                  [&](const QString &n) { QFile::remove(t.root("anime") + '/' + n); });
         },
         true, "Download complete (some videos unavailable)", 45},
        {"18 pictures cut short", "fantasy",
         [&](ThemeDownloadFromServerTest &t) {
             // Positions 53 to 88 hold 18 pictures. Forty bytes keep the start of each file but
             // not a whole picture.
             each("fantasy", [](int i, const QString &n) { return n.endsWith(".png") && i >= 53; },
                  [&](const QString &n) { QFile(t.root("fantasy") + '/' + n).resize(40); });
         },
         false, "Download failed - too many missing files", 0},
        {"17 files that are no pictures or clips", "fantasy",
         [&](ThemeDownloadFromServerTest &t) {
             // Positions 72 to 88 are 17 files, here answered successfully with a body of the
             // wrong kind.
             each("fantasy", [](int i, const QString &) { return i >= 72; }, [&](const QString &n) {
                 QFile file(t.root("fantasy") + '/' + n);
                 file.open(QIODevice::WriteOnly);
                 file.write("<html>maintenance</html>");
             });
         },
         true, "Download complete with some missing files", 72},
        {"no papercraft pack on the server", "papercraft",
         [](ThemeDownloadFromServerTest &t) { QDir(t.root("papercraft")).removeRecursively(); }, true,
         "Papercraft theme ready! (Using fallback images)", 0},
        {"a papercraft server that fails", "papercraft",
         [](ThemeDownloadFromServerTest &t) {
             // A server error on each file does not count as a missing pack, so the fallback
             // outcome of the row above does not apply.
             t.model.failNext("GET", "/themes/papercraft/", ServerModel::Fault::serverError, -1);
         },
         false, "Download failed - too many missing files", 0},
        {"a papercraft server that drops every connection", "papercraft",
         [](ThemeDownloadFromServerTest &t) {
             t.model.failNext("GET", "/themes/papercraft/", ServerModel::Fault::dropped, -1);
         },
         false, "Download failed - too many missing files", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed download leaves an older pack and its flag in place, so both must be cleared
        // for the row's counts to hold.
        runTask(ThemeDownloadService::deleteTheme(c.theme));
        restorePacks();
        c.spoil(*this);
        EXPECT_EQ(download(c.theme), c.counts);
        EXPECT_EQ(status(), c.status);
        // The flag follows the outcome and not the number of files: papercraft without a server
        // pack is flagged with an empty folder.
        EXPECT_EQ(runTask(ThemeDownloadService::isThemeDownloaded(c.theme)), c.counts);
        EXPECT_EQ(packFiles(c.theme).size(), c.filesKept);
        for (const QString &name : packFiles(c.theme))
            EXPECT_EQ(bytesOf(packed(c.theme, name)), bytesOf(root(c.theme) + '/' + name)) << name.toStdString();
        // restorePacks renews files but leaves the model's faults alone, so they are cleared here
        // before the next row.
        model.clearFaults();
    }
}

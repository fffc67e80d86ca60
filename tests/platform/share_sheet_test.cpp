// Handing a file out as "Save a copy as…": the copy lands where the user chose, whole; a
// cancel writes nothing; every failure reaches the caller as ShareError.
#include "platform/share_sheet.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a folder of its own with a file to share, and a chooser that stands in for the
// save dialog.
class ShareSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source = dir.filePath("talk.wav");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void TearDown() override { TestEnv::resetAll(); }

    // The chooser answers `answer`, remembering what it was asked.
    void chooseAlways(std::optional<QString> answer)
    {
        // The coroutine reaches its captures through the stored lambda, so the chooser must stay
        // set until the share is done. The suggested name is taken by value and lives in the
        // coroutine itself.
        ShareSheet::setChooser([this, answer](QString suggested, QRect) -> QCoro::Task<std::optional<QString>> {
            asked << suggested;
            co_return answer;
        });
    }
    // Gives empty bytes when the file cannot be opened. The content is never empty, so a missing
    // file still fails the comparison.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString source;
    QByteArray content = QByteArray("RIFF") + QByteArray(5000, 'a');
    QStringList asked;
};

TEST_F(ShareSheetTest, TheCopyLandsWholeWhereTheUserChose)
{
    const QString target = dir.filePath("kept/copy.wav");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("kept")));
    // The target exists beforehand with other content, so this also covers replacing a file.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name");
    old.close();

    chooseAlways(target);
    EXPECT_EQ(runTask(ShareSheet::shareFiles({source}, QStringLiteral("Recorded audio"))), ShareSheet::Outcome::saved);
    EXPECT_EQ(asked, QStringList{"talk.wav"}) << "the dialog proposes the file's own name";
    EXPECT_EQ(read(target), content) << "the chosen file is replaced by the copy";
    EXPECT_EQ(read(source), content) << "the original stays";
    // Hidden files are listed as well, or a leftover temporary file with a leading dot would go
    // unseen.
    EXPECT_EQ(QDir(dir.filePath("kept")).entryList(QDir::Files | QDir::Hidden), QStringList{"copy.wav"})
        << "no temporary file is left";
}

TEST_F(ShareSheetTest, ACancelWritesNothing)
{
    chooseAlways(std::nullopt);
    EXPECT_EQ(runTask(ShareSheet::shareFiles({source})), ShareSheet::Outcome::dismissed);
    // Only the source is in the folder, so the cancel left neither a copy nor a partial file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"talk.wav"});
}

TEST_F(ShareSheetTest, FailuresReachTheCaller)
{
    struct Case {
        const char *what;
        bool chooser;
        QString file;
        QString target;
    };
    const Case cases[] = {
        {"nothing can ask where to save", false, QString(), QString()},
        {"the file to share is gone", true, "gone.wav", "copy.wav"},
        {"the chosen folder does not exist", true, QString(), "missing/folder/copy.wav"},
        {"the chosen place is a folder", true, QString(), "."},
        {"a relative path", true, QString(), "relative"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without the chooser of the one before, which the case with no chooser
        // depends on.
        TestEnv::resetAll();
        // The relative path goes in as it stands; joined to the folder it would become absolute
        // and valid. The target "." becomes the test folder itself.
        if (c.chooser)
            chooseAlways(c.target == QLatin1String("relative") ? c.target : dir.filePath(c.target));
        // An empty name means the real source, so only the case of the missing file fails for its
        // input.
        const QString file = c.file.isEmpty() ? source : dir.filePath(c.file);
        EXPECT_THROW(runTask(ShareSheet::shareFiles({file})), ShareError);
        EXPECT_EQ(read(source), content);
    }
}

} // namespace

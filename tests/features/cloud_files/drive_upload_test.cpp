/*
 * Uploads files from a temporary folder to the fake server and checks both the multipart request
 * that went out and what the drive model stored. Each test writes its input through the fixture,
 * drives the upload coroutine to its end with runTask, then reads the request log or the
 * DrivePart. Two tests call FileFolderService directly; the other two go through
 * CloudFilesProvider, where progress, the busy state and recovery after a failure matter.
 */
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/file_folder_service.h"

#include "server/model/drive_part.h"
#include "services/api.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DriveUploadTest : public SignedInServerTest
{
protected:
    // The name may contain subfolders, because the parent directory is made before the file is
    // opened. The file is closed on return, so its bytes are on disk when an upload reads it.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    // Filters the request log down to the upload route, so other traffic does not disturb the
    // counts.
    QList<FakeServer::Request> uploads() const
    {
        QList<FakeServer::Request> out;
        for (const auto &r : server.requests())
            if (r.method == QLatin1String("POST") && r.path == QLatin1String("/v1/file-folder/files"))
                out.append(r);
        return out;
    }

    QTemporaryDir dir;
    ServerModel model{server};
    // A reference obtained from model, so it has to be declared after it: members are initialised
    // in declaration order.
    DrivePart &drive = model.use<DrivePart>();
};

} // namespace

TEST_F(DriveUploadTest, UploadNamesAndPartTypesFollowTheFilesContent)
{
    // A known extension decides the type, even against the bytes: notes.txt stays text/plain
    // although it starts like a PDF. Without one, the bytes choose the extension. The .2 in
    // report.2 does not count as one, so plain words give report.2.txt. An unknown extension such
    // as .xyz is kept and sent as application/octet-stream.
    const struct {
        const char *file;
        QByteArray content;
        const char *name;
        const char *type;
    } cases[] = {
        {"scan", "%PDF-1.4 body", "scan.pdf", "application/pdf"},
        {"notes.txt", "%PDF-1.4 but named as text", "notes.txt", "text/plain"},
        {"report.2", "plain words\n", "report.2.txt", "text/plain"},
        {"Holiday.JPEG", "\xFF\xD8\xFF\xE0", "Holiday.JPEG", "image/jpeg"},
        {"data.xyz", "plain words\n", "data.xyz", "application/octet-stream"},
    };
    QStringList files;
    for (const auto &c : cases)
        files << write(QString::fromLatin1(c.file), c.content);

    const QList<CloudFile> made = runTask(FileFolderService::uploadFiles(files));

    // The whole batch travels in one request with its parts in the order given, so part i can be
    // compared with case i below.
    ASSERT_EQ(uploads().size(), 1);
    const QList<HttpRequest::File> parts = uploads().first().multipartFiles();
    ASSERT_EQ(parts.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].name, QStringLiteral("files"));
        EXPECT_EQ(parts[i].filename, QString::fromLatin1(cases[i].name));
        EXPECT_EQ(parts[i].contentType, QString::fromLatin1(cases[i].type)) << cases[i].file;
    }
    ASSERT_EQ(made.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(made.first().originalFilename, QStringLiteral("scan.pdf"));
    EXPECT_EQ(made.first().mimeType, QStringLiteral("application/pdf"));
    EXPECT_TRUE(drive.fileNamed(QStringLiteral("report.2.txt")));
}

TEST_F(DriveUploadTest, GivenNamesAreResolvedTooAndTheFolderIsSent)
{
    const QString folder = drive.addFolder(QStringLiteral("Biology"));
    const QString path = write(QStringLiteral("staged-1"), "%PDF-1.7");
    // The given name replaces staged-1 and is completed in the same way: Cells with PDF bytes is
    // stored as Cells.pdf.
    runTask(FileFolderService::uploadFiles({path}, QStringList{QStringLiteral("Cells")}, folder));
    const std::optional<DrivePart::File> stored = drive.fileNamed(QStringLiteral("Cells.pdf"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->folder, folder);
    EXPECT_EQ(stored->content, QByteArray("%PDF-1.7"));
}

TEST_F(DriveUploadTest, ProviderReportsProgressWhileABatchRunsAndIgnoresTheSameBatchTwice)
{
    CloudFilesProvider provider;
    QList<std::optional<double>> seen;
    // Samples the progress at each change: it starts at 0.0 and is nullopt once nothing is
    // running.
    QObject::connect(&provider, &CloudFilesProvider::changed, &provider, [&] { seen.append(provider.uploadProgress()); });
    const QString path = write(QStringLiteral("slides.pdf"), QByteArray("%PDF-1.4 ") + QByteArray(200'000, 'x'));

    // Both calls are made before either is waited for, so the second meets a batch still under way
    // and yields an empty list instead of a second request.
    auto first = provider.uploadFiles({path});
    auto again = provider.uploadFiles({path});
    EXPECT_TRUE(provider.isUploading());
    EXPECT_TRUE(runTask(std::move(again)).isEmpty());
    const QList<CloudFile> made = runTask(std::move(first));

    EXPECT_EQ(made.size(), 1);
    EXPECT_FALSE(provider.isUploading());
    EXPECT_EQ(uploads().size(), 1);
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first(), std::optional<double>(0.0));
    EXPECT_EQ(seen.last(), std::nullopt);
}

TEST_F(DriveUploadTest, ARefusedBatchEndsTheProgressAndTheNextBatchStillRuns)
{
    CloudFilesProvider provider;
    const QString gone = drive.addFolder(QStringLiteral("Gone"));
    const QString path = write(QStringLiteral("a.pdf"), "%PDF-1.4");
    // The exception must still clear the uploading state, and the same path has to go out again in
    // the next call.
    EXPECT_THROW(runTask(provider.uploadFiles({path}, QStringLiteral("no-such-folder"))), ApiException);
    EXPECT_FALSE(provider.isUploading());
    EXPECT_EQ(runTask(provider.uploadFiles({path}, gone)).size(), 1);
    // The source stays the caller's: neither the refused nor the successful upload may remove it.
    EXPECT_TRUE(QFile::exists(path));
}

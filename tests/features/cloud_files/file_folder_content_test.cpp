/*
 * Checks how file content and PDF annotations are read from the server and how both are kept in
 * the local cache. The tests with the server fixture let drive models answer and override single
 * routes with on() where a reply has to be held, incomplete or refused. The plain tests work
 * without a server: one hands bytes straight to the charset decoder, the others write, replace and
 * read files in the cache directory. Steps within a cache test build on the files left by earlier
 * steps, so their order matters.
 */
#include "features/cloud_files/file_folder_service.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "platform/directories.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// All the annotations sit on page 1 and differ only in their id, which is why the tests compare
// ids.
QList<PdfAnnotation> annotations(std::initializer_list<const char *> ids)
{
    QList<PdfAnnotation> out;
    for (const char *id : ids)
        out.append(PdfAnnotation::fromJson(QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("page"), 1}}));
    return out;
}

// Keeps the order of the list, so a comparison also catches annotations that come back rearranged.
QStringList idsOf(const QList<PdfAnnotation> &list)
{
    QStringList out;
    for (const PdfAnnotation &a : list)
        out << a.toJson().value(QStringLiteral("id")).toString();
    return out;
}

class FileFolderContentTest : public SignedInServerTest
{
protected:
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
};

} // namespace

TEST(FileContentCharset, TextIsReadInTheNamedCharsetElseUtf8AndLatin1OnlyWhenUtf8Fails)
{
    const QString accented = QStringLiteral("Grüße, café");
    // The named charset is tried first, then UTF-8, then Latin-1. In "named UTF-8 that is not",
    // the é of café is the single byte 0xE9 at the very end, which is no complete UTF-8 sequence,
    // so the text is read as Latin-1 and comes out right. An unknown charset name counts as none.
    const struct {
        const char *what;
        QByteArray contentType;
        QByteArray body;
        QString text;
    } cases[] = {
        {"named UTF-8", "text/plain; charset=utf-8", accented.toUtf8(), accented},
        {"named Latin-1", "text/plain; charset=ISO-8859-1", accented.toLatin1(), accented},
        {"quoted, in capitals", "text/plain; Charset=\"UTF-16LE\"",
         QByteArray(reinterpret_cast<const char *>(accented.utf16()), accented.size() * 2), accented},
        {"a Windows code page", "text/plain;charset=windows-1252", "\x93quoted\x94", QStringLiteral("“quoted”")},
        {"none named, UTF-8 bytes", "text/plain", accented.toUtf8(), accented},
        {"no content type at all", "", accented.toUtf8(), accented},
        {"none named, not UTF-8", "text/plain", accented.toLatin1(), accented},
        {"an unknown charset, UTF-8 bytes", "text/plain; charset=x-nothing", accented.toUtf8(), accented},
        {"named UTF-8 that is not", "text/plain; charset=utf-8", accented.toLatin1(), accented},
        {"empty body", "text/plain", "", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileFolderService::_decodeText(c.body, c.contentType), c.text) << c.what;
}

TEST_F(FileFolderContentTest, ContentComesAsTextOrNothingWithoutRaising)
{
    const QString notes = drive.addFile(QStringLiteral("Glossary.txt"), QStringLiteral("nucléus — the cell’s centre").toUtf8());
    EXPECT_EQ(runTask(FileFolderService::getFileContent(notes)), QStringLiteral("nucléus — the cell’s centre"));
    const FakeServer::Request asked = server.requests().constLast();
    EXPECT_EQ(asked.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
    EXPECT_EQ(asked.header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=") + kDeviceId);

    EXPECT_EQ(runTask(FileFolderService::getFileContent(QStringLiteral("nope"))), std::nullopt) << "404";
    // Emptied so that the check below sees only what the next call sends.
    server.clearLog();
    // In a URL path this identifier would climb one segment and address another route. It is
    // turned down before sending, and the caller gets the same nullopt as for a 404.
    EXPECT_EQ(runTask(FileFolderService::getFileContent(QStringLiteral(".."))), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty()) << "an identifier that names nothing never leaves";

    // The fake clock has to be in place before the task starts, so that the time-out is measured
    // on it and no real waiting is needed.
    FakeClock clock;
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/slow/content"), Response::held(Response::text("late", 200)));
    auto pending = RunTask::startTask(FileFolderService::getFileContent(QStringLiteral("slow")));
    // Once the request has arrived, the held reply is all that keeps the task pending, so moving
    // the clock tests the time-out and nothing else.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/slow/content"), 1));
    clock.advance(FileFolderService::kContentTimeoutMs);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return pending->done; }));
    // Two optionals are nested here: the outer one says that the task returned instead of
    // throwing, the inner one is its answer.
    ASSERT_TRUE(pending->value);
    EXPECT_EQ(*pending->value, std::nullopt) << "the time-out gives nothing";
}

TEST_F(FileFolderContentTest, AnnotationsComeBackAsSavedAndIdsAreEscapedInThePath)
{
    const QString doc = drive.addFile(QStringLiteral("Lecture.pdf"), "%PDF-1.4");
    // A file without saved annotations gives an empty list, not an error.
    EXPECT_TRUE(runTask(FileFolderService::getAnnotations(doc)).isEmpty());
    ASSERT_TRUE(runTask(FileFolderService::saveAnnotations(doc, annotations({"n1", "n2"}))));
    EXPECT_EQ(idsOf(runTask(FileFolderService::getAnnotations(doc))), (QStringList{"n1", "n2"}));

    // The wildcard catches the odd identifier whatever its path looks like. Its data object holds
    // no list, which has to read as no annotations.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/*"),
              Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}));
    server.clearLog();
    EXPECT_TRUE(runTask(FileFolderService::getAnnotations(QStringLiteral("a b/c?d"))).isEmpty());
    const QList<FakeServer::Request> asked = server.requests();
    ASSERT_EQ(asked.size(), 1);
    // The identifier must stay one path segment: the space becomes %20, the slash %2F and the
    // question mark %3F. Unescaped, the slash would add a segment and the question mark would
    // begin the query.
    EXPECT_EQ(asked.first().target, QStringLiteral("/v1/file-folder/files/a%20b%2Fc%3Fd/annotations"));
    // Where getFileContent turns a 404 into nullopt, getAnnotations throws, so a caller can tell a
    // failure from a file without annotations.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/gone/annotations"),
              Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("File not found")}}, 404));
    EXPECT_THROW(runTask(FileFolderService::getAnnotations(QStringLiteral("gone"))), ApiException) << "failures pass on";
}

TEST(CloudCacheAnnotations, AnnotationsRoundTripUnderTheCachesNamesAndStayInsideIt)
{
    EXPECT_EQ(runTask(CloudFileCacheService::readAnnotations(QStringLiteral("never"))), std::nullopt) << "absent, not empty";

    // An empty list is still written, as [], which keeps "known to have none" apart from "never
    // cached".
    runTask(CloudFileCacheService::writeAnnotations(QStringLiteral("doc1"), {}));
    QFile empty(CloudFileCacheService::_annotationsFile(QStringLiteral("doc1")));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_EQ(empty.readAll(), "[]");
    runTask(CloudFileCacheService::writeAnnotations(QStringLiteral("doc1"), annotations({"a", "b"})));
    EXPECT_EQ(idsOf(*runTask(CloudFileCacheService::readAnnotations(QStringLiteral("doc1")))), (QStringList{"a", "b"}));

    const QString annotationsDir = QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral("annotations"));
    // Used as they are, the first three would lead out of the annotations folder, into a subfolder
    // or to a directory, and the last makes a very long name. Each must end up as a plain file
    // directly in the folder and still be found again under its original identifier.
    for (const QString &hostile : {QStringLiteral("../../escape"), QStringLiteral("a/b"), QStringLiteral(".."), QString(200, u'x')}) {
        runTask(CloudFileCacheService::writeAnnotations(hostile, annotations({"h"})));
        const QFileInfo written(CloudFileCacheService::_annotationsFile(hostile));
        EXPECT_EQ(written.absolutePath(), annotationsDir) << hostile.toStdString();
        EXPECT_TRUE(written.fileName().startsWith(u'h')) << "named by its hash";
        EXPECT_EQ(idsOf(*runTask(CloudFileCacheService::readAnnotations(hostile))), QStringList{"h"});
    }
    // Without the Hidden flag, names starting with a dot would be left out on Unix and the loop
    // would have nothing to find.
    const QStringList left = QDir(annotationsDir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        EXPECT_FALSE(name.startsWith(u'.')) << "no temporary file stays: " << name.toStdString();

    // An unreadable list reads as nothing cached.
    QFile broken(CloudFileCacheService::_annotationsFile(QStringLiteral("doc1")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("[{\"id\":");
    // Closing flushes the buffered bytes, so the reader meets the broken list and not an empty
    // file.
    broken.close();
    EXPECT_EQ(runTask(CloudFileCacheService::readAnnotations(QStringLiteral("doc1"))), std::nullopt);
}

TEST(CloudCacheAnnotations, ReplacingCachedContentSwapsTheCopyInOneStep)
{
    CloudFile file;
    file.fileUgid = QStringLiteral("f1");
    file.originalFilename = QStringLiteral("Lecture.pdf");
    auto put = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    // Looks the path up afresh on each call. When nothing is cached the open fails and the result
    // is empty, which shows as a mismatch in the comparison.
    auto cached = [&] {
        QFile f(CloudFileCacheService::getCachedPath(file).value_or(QString()));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // Placed under the very name the service derives from the file, so getCachedPath finds it
    // without a download.
    put(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(file)), "old");
    const QString edited = put(QDir(Directories::appSupport()).filePath(QStringLiteral("edited.pdf")), "edited");

    runTask(CloudFileCacheService::replaceCached(file, edited));
    EXPECT_EQ(cached(), "edited");
    EXPECT_TRUE(QFileInfo::exists(edited)) << "copied";
    put(edited, "moved");
    // With true as the last argument the source is used up; without it, the caller keeps the
    // source, as the call before shows.
    runTask(CloudFileCacheService::replaceCached(file, edited, true));
    EXPECT_EQ(cached(), "moved");
    EXPECT_FALSE(QFileInfo::exists(edited)) << "moved";

    CloudFile provisional = file;
    provisional.fileUgid = QStringLiteral("local_1_0");
    put(edited, "queued");
    // Even with a move requested the source has to stay, because nothing takes over its bytes.
    runTask(CloudFileCacheService::replaceCached(provisional, edited, true));
    EXPECT_TRUE(QFileInfo::exists(edited)) << "a provisional file has no cached copy to replace";
    // Looks for a copy cached under the provisional identifier and for a hidden file ending in
    // "replace" left over from a swap. Both would be wrong here.
    EXPECT_EQ(QDir(CloudFileCacheService::_cacheDir()).entryList({QStringLiteral("local_*"), QStringLiteral(".*replace")},
                                                                 QDir::Files | QDir::Hidden),
              QStringList());
    // A missing source raises nothing. The copy from the earlier move is still there in full.
    runTask(CloudFileCacheService::replaceCached(file, QStringLiteral("/no/such/file")));
    EXPECT_EQ(cached(), "moved") << "a failure leaves the old copy";
}

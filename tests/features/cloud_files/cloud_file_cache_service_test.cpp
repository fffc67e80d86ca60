/*
 * Checks adoption and eviction directly on the cache folder, with no server and no table rows.
 * Each test builds CloudFile values by hand, places files on disk, calls adoptFile or evict and
 * then looks at what getCachedPath finds. Both sides rely on the same key, derived from
 * identifier, upload time and extension.
 */
#include "features/cloud_files/cloud_file_cache_service.h"

#include "platform/directories.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

TEST(CloudFileCache, CopiesNamedByServerValuesStayInTheCacheFolder)
{
    CloudFile file;
    file.fileUgid = QStringLiteral("../../escape");
    // The text after the last dot is "/x", which is no usable extension, so neither field may add
    // a path step to the copy's name.
    file.originalFilename = QStringLiteral("notes.PDF/../../x");
    const QString source = QDir(Directories::appSupport()).filePath(QStringLiteral("staged.pdf"));
    write(source, "pdf");

    runTask(CloudFileCacheService::adoptFile(file, source));
    const std::optional<QString> cached = CloudFileCacheService::getCachedPath(file);
    ASSERT_TRUE(cached);
    EXPECT_EQ(QFileInfo(*cached).absolutePath(), QDir(CloudFileCacheService::_cacheDir()).absolutePath());
    EXPECT_FALSE(QFile::exists(source)) << "adopting moves the file";

    write(CloudFileCacheService::_annotationsFile(file.fileUgid), "[]");
    EXPECT_TRUE(QFileInfo(CloudFileCacheService::_annotationsFile(file.fileUgid)).absolutePath().endsWith(QStringLiteral("/cloud_cache/annotations")));
    runTask(CloudFileCacheService::evict(file.fileUgid));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(file));
    // Evicting takes the annotations along with the copy, whereas the mirror's clean-up keeps
    // those of known files.
    EXPECT_FALSE(QFile::exists(CloudFileCacheService::_annotationsFile(file.fileUgid)));
}

TEST(CloudFileCache, AnExistingCopyWinsOverAnAdoptedOne)
{
    CloudFile file;
    file.fileUgid = QStringLiteral("f1");
    file.originalFilename = QStringLiteral("a.pdf");
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(file)), "cached");
    const QString source = QDir(Directories::appSupport()).filePath(QStringLiteral("new.pdf"));
    write(source, "new");
    runTask(CloudFileCacheService::adoptFile(file, source));
    QFile cached(*CloudFileCacheService::getCachedPath(file));
    cached.open(QIODevice::ReadOnly);
    EXPECT_EQ(cached.readAll(), "cached");
    // The source is used up even when its bytes are not taken, so callers can't count on it after
    // adopting.
    EXPECT_FALSE(QFile::exists(source));
}

TEST(CloudFileCache, EvictingAFileLeavesTheCopyOfAFileWhoseIdentifierExtendsItsOwn)
{
    CloudFile file;
    file.fileUgid = QStringLiteral("f");
    file.originalFilename = QStringLiteral("a.pdf");
    file.timeUploaded = QDateTime::fromMSecsSinceEpoch(1700000000000);
    CloudFile longer;
    longer.fileUgid = QStringLiteral("f_2");
    longer.originalFilename = QStringLiteral("b.pdf");
    CloudFile bare;
    bare.fileUgid = QStringLiteral("f_x");
    bare.originalFilename = QStringLiteral("noextension");
    const QDir cache(CloudFileCacheService::_cacheDir());
    // The keys are f_1700000000000.pdf, f_2_0.pdf and f_x_0. All begin with "f_", so matching on
    // that prefix alone would delete the copies of the other two files.
    for (const CloudFile &f : {file, longer, bare})
        write(cache.filePath(CloudFileCacheService::_key(f)), "copy");

    // evict gets only the identifier, so it has to recognise the copy without knowing its upload
    // time or extension.
    runTask(CloudFileCacheService::evict(file.fileUgid));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(file));
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(longer)) << "f_2_0.pdf is not a copy of f";
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(bare)) << "f_x_0 is not a copy of f";

    runTask(CloudFileCacheService::evict(bare.fileUgid));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(bare)) << "a copy without an extension is found too";
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(longer));
}

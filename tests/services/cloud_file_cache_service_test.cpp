/*
 * Checks how the cloud file cache takes in a staged file, finds it again and drops it, using real
 * files under the test's application folders. Both tests reset those folders, stage a source file,
 * adopt it and then ask for the cached path.
 */
#include "services/cloud_file_cache_service.h"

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
    TestEnv::resetAppFolders();
    CloudFile file;
    // Both values hold path steps: joined to the cache folder as it stands, "../../escape" would
    // climb two levels out of it.
    file.fileUgid = QStringLiteral("../../escape");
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
    // Evicting by identifier has to drop the annotations file as well as the copy.
    runTask(CloudFileCacheService::evict(file.fileUgid));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(file));
    EXPECT_FALSE(QFile::exists(CloudFileCacheService::_annotationsFile(file.fileUgid)));
}

TEST(CloudFileCache, AnExistingCopyWinsOverAnAdoptedOne)
{
    TestEnv::resetAppFolders();
    CloudFile file;
    file.fileUgid = QStringLiteral("f1");
    file.originalFilename = QStringLiteral("a.pdf");
    // Stored under the key the service itself works out, so adoptFile finds a copy already in
    // place; the differing bytes show which of the two files survived.
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(file)), "cached");
    const QString source = QDir(Directories::appSupport()).filePath(QStringLiteral("new.pdf"));
    write(source, "new");
    runTask(CloudFileCacheService::adoptFile(file, source));
    QFile cached(*CloudFileCacheService::getCachedPath(file));
    cached.open(QIODevice::ReadOnly);
    EXPECT_EQ(cached.readAll(), "cached");
    EXPECT_FALSE(QFile::exists(source));
}

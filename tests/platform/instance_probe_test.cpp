// The headless delivery stands back while the app runs: the app's instance lock held by a live
// process says so; a missing or stale one does not.
#include "platform/instance_probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

TEST(InstanceProbe, OnlyALiveHolderOfTheInstanceLockCountsAsARunningApp)
{
    const QString path = InstanceProbe::lockPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/tavora/instance.lock")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile::remove(path);
    EXPECT_FALSE(InstanceProbe::anotherInstanceRuns());

    {
        QLockFile held(path);
        ASSERT_TRUE(held.tryLock(0));
        EXPECT_TRUE(InstanceProbe::anotherInstanceRuns());
        EXPECT_TRUE(QFileInfo::exists(path)) << "the probe leaves the holder's lock alone";
    }
    EXPECT_FALSE(InstanceProbe::anotherInstanceRuns());

    // A lock left by a process that has ended.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("999999999\ntavora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_FALSE(InstanceProbe::anotherInstanceRuns());
    QFile::remove(path);
}

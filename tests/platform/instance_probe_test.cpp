// The headless delivery stands back while the app runs: the app's instance lock held by a live
// process says so; a missing or stale one does not.
#include "platform/instance_probe.h"

#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(InstanceProbe, OnlyALiveHolderOfTheInstanceLockCountsAsARunningApp)
{
    // A runtime folder of the test's own, so no app of this user's counts.
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto restore = qScopeGuard([&] { before.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", before); });
    const QString path = InstanceProbe::lockPath();
    EXPECT_FALSE(InstanceProbe::anotherInstanceRuns()) << "no folder yet";
    {
        // The lock a running app holds where its launches meet.
        SingleInstance app;
        ASSERT_EQ(app.becomePrimary(), SingleInstance::Claim::primary);
        EXPECT_TRUE(InstanceProbe::anotherInstanceRuns());
    }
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

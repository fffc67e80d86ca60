#include "services/secure_storage.h"
#include "support/child_process.h"

#include "platform/app_config.h"
#include "platform/credential_store.h"
#include "platform/preferences.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1Z2lkIjoidTEifQ.c2lnbmF0dXJlLXNlY3JldA");

bool fileContains(const QString &path, const QByteArray &needle)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(needle);
}

// Every file under `root` that holds `needle`.
QStringList filesHolding(const QString &root, const QByteArray &needle)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (fileContains(path, needle))
            out << path;
    }
    return out;
}

// The real keychain of the test session bus, in a service of this test process alone.
class KeychainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppConfig::overrideValue(QStringLiteral("keychain_service"),
                                 QStringLiteral("tavora-test-%1").arg(QCoreApplication::applicationPid()));
        runTask(SecureStorageService::clearCredentials());
    }
    // The keychain outlives the process: what the test stored there goes with it.
    void TearDown() override { runTask(SecureStorageService::clearCredentials()); }

    // The notice that the session lasts only this run is a toast.
    int told() const { return int(toasts.shown.size()); }
    RecordingToasts toasts;
};

} // namespace

TEST_F(KeychainTest, SavedPairLivesInTheKeychainAndNowhereElse)
{
    runTask(SecureStorageService::saveCredentials(QStringLiteral("device-9"), kToken));
    ASSERT_FALSE(SecureStorageService::isMemoryOnly()) << "no keychain answered: run the tests through scripts/test";

    SecureStorageService::resetForTests(); // a new run: nothing held in memory
    const StoredCredentials stored = runTask(SecureStorageService::getCredentials());
    EXPECT_EQ(stored.token, kToken);
    EXPECT_EQ(stored.deviceId, QStringLiteral("device-9"));
    EXPECT_EQ(runTask(CredentialStore::instance().read(SecureStorageService::kTokenKey)), kToken);
    EXPECT_FALSE(Preferences::instance().containsKey(SecureStorageService::kTokenKey));
    EXPECT_FALSE(fileContains(Preferences::instance().filePath(), kToken.toUtf8()));
    EXPECT_EQ(told(), 0);
}

TEST_F(KeychainTest, ClearingRemovesBothEntriesAndToleratesNothingStored)
{
    runTask(SecureStorageService::saveCredentials(QStringLiteral("device-9"), kToken));
    Preferences::instance().setString(SecureStorageService::kDeviceIdKey, QStringLiteral("old-device"));
    runTask(SecureStorageService::clearCredentials());
    const StoredCredentials stored = runTask(SecureStorageService::getCredentials());
    EXPECT_FALSE(stored.token);
    EXPECT_FALSE(stored.deviceId);
    EXPECT_FALSE(Preferences::instance().containsKey(SecureStorageService::kDeviceIdKey));
    // A missing entry reads as absent, not as a keychain failure.
    EXPECT_EQ(runTask(CredentialStore::instance().read(SecureStorageService::kTokenKey)), std::nullopt);
    EXPECT_NO_THROW(runTask(SecureStorageService::clearCredentials()));
}

TEST_F(KeychainTest, EntriesOfAnOlderInstallationMoveOutOfThePreferences)
{
    Preferences::instance().setString(SecureStorageService::kTokenKey, kToken);
    Preferences::instance().setString(SecureStorageService::kDeviceIdKey, QStringLiteral("device-old"));

    const StoredCredentials stored = runTask(SecureStorageService::getCredentials());
    EXPECT_EQ(stored.token, kToken);
    EXPECT_EQ(stored.deviceId, QStringLiteral("device-old"));
    EXPECT_FALSE(Preferences::instance().containsKey(SecureStorageService::kTokenKey));
    EXPECT_FALSE(Preferences::instance().containsKey(SecureStorageService::kDeviceIdKey));
    EXPECT_FALSE(fileContains(Preferences::instance().filePath(), kToken.toUtf8()));
    EXPECT_EQ(runTask(CredentialStore::instance().read(SecureStorageService::kTokenKey)), kToken);
    EXPECT_EQ(runTask(CredentialStore::instance().read(SecureStorageService::kDeviceIdKey)), QStringLiteral("device-old"));
}

TEST_F(KeychainTest, TokenWithoutDeviceIdentifierReadsAsHalfAPair)
{
    runTask(SecureStorageService::saveToken(kToken));
    const StoredCredentials stored = runTask(SecureStorageService::getCredentials());
    EXPECT_EQ(stored.token, kToken);
    EXPECT_FALSE(stored.deviceId);
}

namespace {

// A keychain that cannot keep anything, or one that refuses one removal.
class FailingStore : public CredentialStore
{
public:
    explicit FailingStore(bool unavailable)
        : m_unavailable(unavailable)
    {
        CredentialStore::setInstance(this);
    }
    ~FailingStore() override { CredentialStore::setInstance(nullptr); }

    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++calls;
        throw CredentialStoreError(QStringLiteral("no service"), true);
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override
    {
        ++calls;
        throw CredentialStoreError(QStringLiteral("no service"), true);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        ++calls;
        removed << key;
        throw CredentialStoreError(QStringLiteral("could not delete"), m_unavailable);
        co_return;
    }

    int calls = 0;
    QStringList removed;

private:
    bool m_unavailable;
};

class NoKeychainTest : public ::testing::Test
{
protected:
    FailingStore store{true};
    // The notice that the session lasts only this run is a toast.
    int told() const { return int(toasts.shown.size()); }
    RecordingToasts toasts;
};

} // namespace

TEST_F(NoKeychainTest, SignInStillWorksInMemoryAndTheUserIsToldOnce)
{
    DiagCapture log;
    runTask(SecureStorageService::saveCredentials(QStringLiteral("device-9"), kToken));
    runTask(SecureStorageService::saveToken(kToken));
    const StoredCredentials stored = runTask(SecureStorageService::getCredentials());

    EXPECT_EQ(stored.token, kToken);
    EXPECT_EQ(stored.deviceId, QStringLiteral("device-9"));
    EXPECT_TRUE(SecureStorageService::isMemoryOnly());
    EXPECT_EQ(told(), 1);
    EXPECT_EQ(store.calls, 1); // once unavailable, the keychain is not asked again this run
    EXPECT_FALSE(fileContains(Preferences::instance().filePath(), kToken.toUtf8()));
    EXPECT_TRUE(filesHolding(QDir::homePath(), kToken.toUtf8()).isEmpty());
    EXPECT_FALSE(log.lines().join(u'\n').contains(kToken));

    runTask(SecureStorageService::clearCredentials());
    EXPECT_FALSE(runTask(SecureStorageService::getToken()));
}

TEST_F(NoKeychainTest, OldPlainEntryIsTakenOutOfThePreferencesAnyway)
{
    Preferences::instance().setString(SecureStorageService::kTokenKey, kToken);
    EXPECT_EQ(runTask(SecureStorageService::getToken()), kToken);
    EXPECT_FALSE(Preferences::instance().containsKey(SecureStorageService::kTokenKey));
    EXPECT_EQ(runTask(SecureStorageService::getToken()), kToken);
    EXPECT_EQ(told(), 1);
}

TEST(SecureStorageClearTest, RefusedRemovalIsReportedAfterBothKeysWereTried)
{
    FailingStore store(false);
    Preferences::instance().setString(SecureStorageService::kDeviceIdKey, QStringLiteral("old"));
    EXPECT_THROW(runTask(SecureStorageService::clearCredentials()), CredentialStoreError);
    EXPECT_EQ(store.removed, (QStringList{SecureStorageService::kTokenKey, SecureStorageService::kDeviceIdKey}));
    EXPECT_FALSE(Preferences::instance().containsKey(SecureStorageService::kDeviceIdKey));
}

// The same with the real keychain library and no Secret Service on the bus at all, in a
// process of its own so that no connection of this one is reused.
TEST(SecureStorageChildTest, WithoutAnyKeychainServiceTheTokenReachesNoFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = ChildProcess::environmentFor(home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_session_without_keychain"),
                {kToken});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    const QByteArray err = child.readAllStandardError();
    EXPECT_EQ(out.trimmed(), QByteArray("memory_only=1 told=1 read_back=1 call=1")) << err.constData();
    EXPECT_FALSE(err.contains(kToken.toUtf8()));
    EXPECT_TRUE(filesHolding(home.path(), kToken.toUtf8()).isEmpty());
}

// Log out and account deletion: what the server is told, which answers go on to the wipe, and
// what the wipe leaves of this computer's data.
#include "features/settings/account_service.h"

#include "platform/directories.h"
#include "platform/preferences.h"
#include "providers/theme.h"
#include "features/decks/decks_install.h"
#include "services/api.h"
#include "services/database.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/theme_download.h"
#include "shell/shell_install.h"
#include "support/fake_server.h"
#include "support/memory_keychain.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "utils/app_state.h"

#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString kDelete = QStringLiteral("/v1/authentication/user-account");
const QString kLogout = QStringLiteral("/v1/authentication/user-active-devices");

// Runs a statement through the service's own database access and waits for it to finish. The
// returned 0 only gives the task a result.
void exec(const QString &sql)
{
    runTask(DatabaseService::instance().run([sql](SQLite::Database &db) {
        db.exec(sql.toStdString());
        return 0;
    }));
}

// COUNT(*) yields one row even for an empty table, so the step needs no check before the column is
// read.
int boxes()
{
    return runTask(DatabaseService::instance().run([](SQLite::Database &db) {
        SQLite::Statement q(db, "SELECT COUNT(*) FROM box");
        q.executeStep();
        return q.getColumn(0).getInt();
    }));
}

// QFile does not create missing folders on open, hence the mkpath for the parent first. The one
// byte written makes the file non-empty.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// Hidden and System bring in dot files and broken links, which a plain listing would leave out, so
// an empty result means that the folder really holds nothing. The two dot entries have to be
// excluded or no folder would ever look empty.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The tests start a log out or a deletion on the shared AccountService and judge it from three
// sides: the requests the server counted, the signInNeeded signals recorded here, and what is left
// in the stores.
class AccountServiceTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        ShellInstall::install(StartValues{});
        DecksInstall::install();
        prepare();
        // The receiver is the context of the connection, so the connection ends with the fixture.
        // The service is shared, and without it a later signal could call a lambda whose fixture
        // is gone.
        QObject::connect(&AccountService::instance(), &AccountService::signInNeeded, &receiver, [this](bool kept) {
            signIns.append(kept);
            // The keys are copied at the moment of the signal, because later code may write
            // preferences again and hide what the wipe left.
            keysAtSignIn = Preferences::instance().keys();
            // Sorted so that a test can compare against a fixed list whatever order the store
            // returns.
            keysAtSignIn.sort();
        });
    }

    // A signed-in learner with credentials, a deck and settings of their own.
    void prepare()
    {
        // A test can call prepare again after a wipe, so the session and the credentials are set
        // up anew here and not just once in SetUp.
        TestSession::signInAt(server.baseUrl());
        runTask(SecureStorageService::saveCredentials(kDeviceId, tokenOf()));
        // The replace lets this run over a row that an unwiped round left behind. Either way the
        // table holds the row with id 1, which the count of 1 in the deletion test relies on.
        exec(QStringLiteral("INSERT OR REPLACE INTO box (id, box_ugid) VALUES (1, 'b1')"));
        Preferences::instance().setString("app_language", "de");
        Preferences::instance().setString("legal_https://tavora.app/privacy", "<p>kept</p>");
        // Signals and requests of an earlier round are dropped, so each round can expect exact
        // counts.
        signIns.clear();
        server.clearLog();
    }

    // True only when the stored token, the boxes, the language and the session token are all gone.
    // False therefore means that at least one remains, not that nothing was touched, and a test
    // for an untouched state has to check the data as well.
    bool wiped()
    {
        const bool noCredentials = !runTask(SecureStorageService::getToken()).has_value();
        return noCredentials && boxes() == 0 && !Preferences::instance().containsKey("app_language") && !Session::token();
    }

    MemoryKeychain keychain;
    QObject receiver;
    // One entry for each signal, holding its flag. The length shows how often sign-in was asked
    // for, and an empty list that it was not.
    QList<bool> signIns;
    QStringList keysAtSignIn;
};

} // namespace

TEST_F(AccountServiceTest, OnlyADeletionTheServerTookOrASessionItNoLongerKnowsWipes)
{
    struct Case {
        const char *name;
        int status;
        const char *message;
        bool wipes;
        bool accountKept;
    };
    // A refusal wipes only with status 400 and one of three exact messages. "Device is not active"
    // without the exclamation mark does not match, and neither does a known message sent with 401.
    // The last column is false after a real deletion and true where the server merely no longer
    // knows the session, since the account then still exists.
    const Case cases[] = {
        {"deleted", 200, "Success", true, false},
        {"no token", 400, "No token provided!", true, true},
        {"wrong token", 400, "Provided token is not correct!", true, true},
        {"inactive device", 400, "Device is not active!", true, true},
        {"another refusal", 400, "Device is not active", false, false},
        {"unauthorised", 401, "No token provided!", false, false},
        {"server error", 500, "Internal error", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A round that wiped leaves no session and no data, so each case starts from a fresh
        // learner.
        prepare();
        server.on("DELETE", kDelete, FakeServer::Response::json(QJsonObject{{"message", c.message}}, c.status));
        const bool result = runTask(AccountService::instance().deleteAccount());
        EXPECT_EQ(result, c.wipes);
        EXPECT_EQ(server.count("DELETE", kDelete), 1);
        EXPECT_EQ(wiped(), c.wipes);
        // The flag has to drop after a refusal too, not just after a deletion that went through.
        EXPECT_FALSE(AccountService::instance().isDeleting());
        if (c.wipes)
            EXPECT_EQ(signIns, QList<bool>{c.accountKept});
        else
            EXPECT_TRUE(signIns.isEmpty());
        // wiped() being false would also allow a partial wipe, so the deck and the language are
        // checked one by one.
        if (!c.wipes) {
            EXPECT_EQ(boxes(), 1);
            EXPECT_EQ(Preferences::instance().getString("app_language"), QStringLiteral("de"));
        }
    }
}

TEST_F(AccountServiceTest, ALogOutWithoutAConnectionStillWipesAndGoesToSignIn)
{
    // Port 1 on the local machine normally has no listener, so the request fails while connecting.
    // The override comes after SetUp, which still needed the address of the fake server.
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:1"));
    runTask(AccountService::instance().logout());
    EXPECT_TRUE(wiped());
    EXPECT_EQ(signIns, QList<bool>{false});
    EXPECT_FALSE(AccountService::instance().isLoggingOut());
}

TEST_F(AccountServiceTest, ASecondTapWhileLoggingOutSendsNothingMore)
{
    // The gate holds back the reply, which keeps the first log out in the middle of its request
    // for as long as the test needs.
    auto gate = std::make_shared<FakeServer::Gate>();
    FakeServer::Response held = FakeServer::Response::json(QJsonObject{{"message", "Success"}});
    held.heldBy = gate;
    server.on("DELETE", kLogout, held);
    auto first = RunTask::startTask(AccountService::instance().logout());
    // Waiting for the request to arrive makes sure that the second call meets a log out already
    // under way.
    ASSERT_TRUE(server.waitForRequests("DELETE", kLogout, 1));
    EXPECT_TRUE(AccountService::instance().isLoggingOut());
    auto second = RunTask::startTask(AccountService::instance().logout());
    // The reply is still held here, so a second task that is already done returned without waiting
    // for the server or for the first.
    EXPECT_TRUE(second->done);
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(first));
    // Counted after the first log out has ended, so a request sent late by the second would show
    // up as well.
    EXPECT_EQ(server.count("DELETE", kLogout), 1);
    EXPECT_EQ(signIns.size(), 1);
}

TEST_F(AccountServiceTest, BeforeSignInOnlyThePacksFlagsAreLeftAndThePacksAreGone)
{
    // Fantasy gets a flag and a file, Anime a file without a flag. Both folders must go, so the
    // wipe cannot depend on the flag.
    runTask(ThemeDownloadService::setThemeDownloaded("fantasy", true));
    touch(ThemeDownloadService::themeDirectoryPath("fantasy") + "/space.png");
    touch(ThemeDownloadService::themeDirectoryPath("anime") + "/art.png");
    server.on("DELETE", kLogout, FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    runTask(AccountService::instance().logout());
    // All three flags are present although this test set only Fantasy's. The wipe thus stores
    // false for each pack instead of just removing the keys, and the language and the legal text
    // from prepare are gone by then.
    EXPECT_EQ(keysAtSignIn, (QStringList{"anime_theme_downloaded", "fantasy_theme_downloaded", "papercraft_theme_downloaded"}));
    for (const QString &key : keysAtSignIn)
        EXPECT_EQ(Preferences::instance().getBool(key), false) << key.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ThemeDownloadService::themeDirectoryPath("fantasy")));
    EXPECT_FALSE(QFileInfo::exists(ThemeDownloadService::themeDirectoryPath("anime")));
}

// Only the app's own folders are emptied: nothing a link in them points at, nothing in the
// user's own Documents or the shared temporary folder.
TEST_F(AccountServiceTest, TheWipeEmptiesTheAppsFoldersAndNothingElse)
{
    const QString home = QDir::homePath();
    touch(home + "/projects/thesis/chapter.txt");
    const QString userDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    touch(userDocuments + "/letter.txt");
    touch(Directories::documents() + "/images/card.png");
    touch(Directories::documents() + "/note.txt");
    // The link sits in a folder that is emptied but leads to one outside it. A removal that
    // followed links would delete the thesis chapter.
    ASSERT_TRUE(QFile::link(home + "/projects", Directories::documents() + "/projects"));
    touch(Directories::cache() + "/fonts/LexendDeca/cache.bin");
    touch(Directories::temporary() + "/upload_1/a.pdf");
    server.on("DELETE", kLogout, FakeServer::Response::json(QJsonObject{{"message", "Success"}}));

    runTask(AccountService::instance().logout());
    // The listing would still show the link if it had stayed, so this covers the link itself while
    // the chapter is checked below.
    EXPECT_TRUE(entries(Directories::documents()).isEmpty());
    EXPECT_TRUE(entries(Directories::cache()).isEmpty());
    EXPECT_TRUE(entries(Directories::temporary()).isEmpty());
    // The folder is emptied but stays in place.
    EXPECT_TRUE(QFileInfo(Directories::documents()).isDir());
    EXPECT_TRUE(QFile::exists(home + "/projects/thesis/chapter.txt"));
    EXPECT_TRUE(QFile::exists(userDocuments + "/letter.txt"));
}

TEST_F(AccountServiceTest, AFailingTableClearStillEndsOnSignInAndKeepsTheWipesMark)
{
    // The trigger fires once per deleted row, so it needs the box that prepare inserted. With an
    // empty table the delete would succeed and the test would prove nothing.
    exec(QStringLiteral("CREATE TRIGGER injected BEFORE DELETE ON box BEGIN SELECT RAISE(ABORT, 'disk said no'); END;"));
    server.on("DELETE", kLogout, FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    runTask(AccountService::instance().logout());
    EXPECT_EQ(signIns, QList<bool>{false});
    EXPECT_FALSE(Session::token().has_value());
    // The failure in the database must not stop the preferences from being cleared.
    EXPECT_FALSE(keysAtSignIn.contains("app_language"));
    // What the queues need to hold until the wipe is finished, and nothing else of the learner's.
    EXPECT_TRUE(Preferences::instance().getBool(SessionCleanupService::kWipePendingKey).value_or(false));
    for (const QString &key : keysAtSignIn)
        EXPECT_TRUE(key == SessionCleanupService::kWipePendingKey || key == SessionCleanupService::kOwnerKey || key.endsWith("_theme_downloaded"))
            << key.toStdString();
}

TEST_F(AccountServiceTest, AThemedLookFallsBackToTheDefaultForThisRunWithoutStoringOrSendingIt)
{
    server.on("PUT", "/v1/gamification/profile-theme", FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    runTask(AppState::get<ThemeProvider>().setTheme("fantasy"));
    // The request for the learner's own choice is awaited before the log out. The count is then
    // known to be 1, and anything above it at the end would come from the fallback.
    ASSERT_TRUE(server.waitForRequests("PUT", "/v1/gamification/profile-theme", 1));
    server.on("DELETE", kLogout, FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    runTask(AccountService::instance().logout());
    EXPECT_EQ(AppState::get<ThemeProvider>().currentTheme(), QStringLiteral("default"));
    // The key is removed, not overwritten with "default", so the fallback applies without becoming
    // a stored choice.
    EXPECT_FALSE(Preferences::instance().containsKey("selected_theme"));
    // Leaves time for a request sent late to arrive. Counting at once could pass before it did.
    TestEnv::pump(50);
    EXPECT_EQ(server.count("PUT", "/v1/gamification/profile-theme"), 1);
    EXPECT_EQ(server.count("POST", "/v1/gamification/profile-theme"), 0);
}

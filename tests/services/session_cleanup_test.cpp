/*
 * Checks who owns the data on this device and what is removed when that changes. A sign-in
 * compares the account named in the token with the owner recorded in the preferences, and either
 * adopts the data, keeps it, or wipes it before recording the new owner; a logout wipes more and
 * records nobody. The fixture registers the account's tables, keys and prefixes along with wipe
 * steps that only note their names, so each test can seed data, run one entry point and compare
 * both what is left and the order of the steps. The last test adds a database failure, a restart
 * and a local server to show that queued rows are not sent under another account's token.
 */
#include "services/session_cleanup.h"

#include "platform/app_config.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/account_data.h"
#include "services/api.h"
#include "services/database.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/wipe_steps.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"

#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The ugid is pasted into the JSON as it is, so it must not contain quotes or backslashes.
QString tokenOf(const QString &ugid)
{
    return TestToken::withPayload(R"({"ugid":")" + ugid.toUtf8() + R"(","device_id":"dev"})");
}

// These names are registered with AccountData in SetUp, and both the account change and the logout
// must leave the tables empty. A table listed here also needs a row in seedTables, otherwise its
// check for 0 rows proves nothing.
const QStringList kAccountTables = {
    QStringLiteral("box"),       QStringLiteral("archived_box"), QStringLiteral("card"),
    QStringLiteral("folder"),    QStringLiteral("note_folder"),  QStringLiteral("note"),
    QStringLiteral("note_file"), QStringLiteral("cloud_file"),   QStringLiteral("file_folder"),
    QStringLiteral("outbox"),    QStringLiteral("test_action"),
};
// Caches that belong to the device and not to an account. They must come through an account change
// with their row intact.
const QStringList kDeviceTables = {QStringLiteral("library_categories"), QStringLiteral("shared_boxes"),
                                   QStringLiteral("app_version")};

// One call may hold several statements separated by semicolons, which the seeds rely on. runTask
// waits for the database task, so the rows are there when this returns.
void exec(const QString &sql)
{
    runTask(DatabaseService::instance().run([sql](SQLite::Database &db) {
        db.exec(sql.toStdString());
        return 0;
    }));
}

// SQL cannot bind a table name as a parameter, so it is joined into the text; pass only fixed
// names. COUNT(*) yields one row even for an empty table, which is why the result of executeStep
// needs no check.
int rows(const QString &table)
{
    return runTask(DatabaseService::instance().run([table](SQLite::Database &db) {
        SQLite::Statement q(db, "SELECT COUNT(*) FROM " + table.toStdString());
        q.executeStep();
        return q.getColumn(0).getInt();
    }));
}

// One row in every table, as an account's data and the device's caches would leave them.
void seedTables(bool withQueues = true)
{
    // One row per table keeps the later checks simple: a count of 1 means untouched and 0 means
    // wiped.
    exec(QStringLiteral(
        "INSERT INTO box (id, box_ugid) VALUES (1, 'b1');"
        "INSERT INTO archived_box (id, box_ugid) VALUES (2, 'b2');"
        "INSERT INTO card (card_ugid, box_ugid) VALUES ('c1', 'b1');"
        "INSERT INTO folder (folder_ugid) VALUES ('f1');"
        "INSERT INTO note_folder (folder_ugid) VALUES ('nf1');"
        "INSERT INTO note (note_ugid) VALUES ('n1');"
        "INSERT INTO note_file (note_ugid) VALUES ('n1');"
        "INSERT INTO cloud_file (file_ugid) VALUES ('cf1');"
        "INSERT INTO file_folder (folder_ugid) VALUES ('ff1');"
        "INSERT INTO library_categories (language_code, category_name, subjects, last_update) VALUES ('en', 'c', '[]', 't');"
        "INSERT INTO shared_boxes (language_code, category, subject, box_data, last_update) VALUES ('en', 'c', 's', '[]', 't');"
        "INSERT INTO app_version (version, last_update) VALUES ('1.0', 't');"));
    // Without the queues, outbox and test_action stay empty, which models a device with account
    // data but nothing waiting to be sent.
    if (withQueues)
        exec(QStringLiteral(
            "INSERT INTO outbox (op_type, payload, created_at) VALUES ('rename_file', '{\"fileUgid\":\"cf1\",\"newName\":\"a-private.pdf\"}', 1);"
            "INSERT INTO test_action (op, action_id, box_ugid, card_ugid, created_at) VALUES ('know', 'act-1', 'b1', 'c1', 1);"));
}

// Every account-bound key, a few prefixed ones, and the device's own settings.
void seedPreferences()
{
    // The list of account-bound keys includes those SetUp registers, so this must run after SetUp.
    // Tests that need a recorded owner write that key after this call.
    Preferences &p = Preferences::instance();
    for (const QString &key : SessionCleanupService::accountBoundKeys())
        p.setString(key, QStringLiteral("old account"));
    // One key for each registered prefix, each with a different kind of ending. The last one ends
    // in a file path with slashes and a blank, so removal has to go by the start of the key alone.
    p.setString(QStringLiteral("playlist_items_42"), QStringLiteral("[]"));
    p.setString(QStringLiteral("dashboard_cache_week"), QStringLiteral("{}"));
    p.setInt(QStringLiteral("pdf_reading_pos_/home/u/a b.pdf"), 7);
    p.setString(QStringLiteral("app_language"), QStringLiteral("de"));
    p.setBool(QStringLiteral("daily_reminder_enabled"), true);
    p.setString(QStringLiteral("selected_theme"), QStringLiteral("fantasy"));
}

// An account change must keep these settings. A logout removes them as well and leaves the
// preferences empty.
const QStringList kDeviceKeys = {QStringLiteral("app_language"), QStringLiteral("daily_reminder_enabled"),
                                 QStringLiteral("selected_theme")};

// Opening a QFile for writing does not create folders, so the parent path is made first.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

QString inSupport(const QString &rel) { return QDir(Directories::appSupport()).filePath(rel); }
QString inTmp(const QString &rel) { return QDir(Directories::temporary()).filePath(rel); }
QString inDocuments(const QString &rel) { return QDir(Directories::documents()).filePath(rel); }

// The temporary folder holds a download folder, a drag folder and a single drag file, so the
// cleanup has to remove both folders and plain files. keep_me.txt shows that it picks by name and
// does not empty the whole folder. The theme image outlives an account change but not a logout.
void seedFiles()
{
    touch(inSupport(QStringLiteral("outbox_files/1/a.pdf")));
    touch(inTmp(QStringLiteral("tavo_dl/a.pdf")));
    touch(inTmp(QStringLiteral("tavo_drag_1/folder/b.pdf")));
    touch(inTmp(QStringLiteral("tavo_drag_file.txt")));
    touch(inTmp(QStringLiteral("keep_me.txt")));
    touch(inDocuments(QStringLiteral("themes/fantasy/1.png")));
}

// The wipes' steps as the rooms add them, in the order the wipes must run them.
struct RoomStep {
    WipeStage stage;
    // The step is registered, replaced and recorded in calls under this name, and a failure is
    // logged with it, so the expected lists below must spell it identically.
    const char *name;
};
// A step's index here becomes its rank, so moving a line within a stage changes the order the
// tests expect. The order of the stages is up to each wipe: an account change runs textActions and
// answerQueue before the notifications, a logout after them.
const RoomStep kRoomSteps[] = {
    {WipeStage::openWith, "OpenWithService.markNotReady"},
    {WipeStage::stateObjects, "AudioPlayerProvider.stop"},
    {WipeStage::stateObjects, "VideoPlayerProvider.stop"},
    {WipeStage::stateObjects, "CloudFilesProvider.resetForLogout"},
    {WipeStage::stateObjects, "NoteProvider.resetForLogout"},
    {WipeStage::stateObjects, "TodoProvider.resetForLogout"},
    {WipeStage::stateObjects, "FocusProvider.resetForLogout"},
    {WipeStage::stateObjects, "PlannerProvider.resetForLogout"},
    {WipeStage::afterStateObjects, "LabelSuggestions.reset"},
    {WipeStage::afterStateObjects, "MenuBarPanelBinder.onLogout"},
    {WipeStage::afterStateObjects, "MenuBarService.clear"},
    {WipeStage::textActions, "TextActionsService.onLogout"},
    {WipeStage::answerQueue, "TestSyncService.reset"},
    {WipeStage::dailyReminder, "cancelDailyNotification"},
    {WipeStage::notifications, "cancelReengagementNotifications"},
    {WipeStage::notifications, "FocusAlerts.cancelAll"},
    {WipeStage::notifications, "MacReminderStore.resetForLogout"},
    {WipeStage::notifications, "MacRemindersService.cancelAll"},
    {WipeStage::cloudFiles, "CloudFileCacheService.wipeAll"},
    {WipeStage::imageCaches, "ImageLoaderService.clearMemoryCache"},
    {WipeStage::imageCaches, "ImageLoaderService.clearLocalStorage"},
    {WipeStage::imageCaches, "ImageCacheUtils.clearCache"},
    {WipeStage::imageCaches, "StableImageWidget.clearSizeCache"},
    {WipeStage::imageCaches, "image cache"},
    {WipeStage::tempFiles, "DesktopDragOut.reset"},
    {WipeStage::todayActive, "ActivityStreakService.markTodayAsActive"},
};

// A part of what the rooms name as the account's, enough to tell kept from removed.
const QStringList kAccountKeys = {QStringLiteral("user_activity_streak"), QStringLiteral("custom_box_order"),
                                  QStringLiteral("focus_cache_v1"), QStringLiteral("todo_cache_v1"),
                                  QStringLiteral("user_email")};
const QStringList kAccountPrefixes = {QStringLiteral("playlist_items_"), QStringLiteral("dashboard_cache_"),
                                      QStringLiteral("pdf_reading_pos_")};

// The recorded steps hold a pointer to the fixture, so a wipe must be finished before the test
// ends; the tests see to that by waiting with runTask. googletest builds a new fixture for every
// test, so calls starts out empty each time.
class SessionCleanupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id gives each run a keychain service name of its own, so test runs side by
        // side do not touch each other's credentials. It has to be set before the first access to
        // the secure storage.
        AppConfig::overrideValue(QStringLiteral("keychain_service"),
                                 QStringLiteral("tavora-cleanup-%1").arg(QCoreApplication::applicationPid()));
        AccountData::addTables(kAccountTables);
        AccountData::addKeys(kAccountKeys);
        AccountData::addKeyPrefixes(kAccountPrefixes);
        recordAllSteps();
    }
    // The keychain outlives the process: what the test stored there goes with it.
    void TearDown() override { runTask(SecureStorageService::clearCredentials()); }

    // Added last to first with ranks that say their order: the ranks, not the adding, decide.
    void recordAllSteps()
    {
        // The size is cast to int because the loop ends when i drops below 0, which an unsigned
        // index cannot do.
        for (int i = int(std::size(kRoomSteps)) - 1; i >= 0; --i) {
            const QString name = QString::fromLatin1(kRoomSteps[i].name);
            // The step's type asks for a QCoro::Task, and co_return is what turns this lambda into
            // a coroutine that yields one.
            WipeSteps::add(kRoomSteps[i].stage, i, name, [this, name]() -> QCoro::Task<> {
                calls << name;
                co_return;
            });
        }
        // Besides noting its name, this step writes the streak key, which is itself account-bound.
        // The value survives only if the step runs after the preferences were cleared, so the key
        // shows the order as well as the call.
        WipeSteps::replace(QStringLiteral("ActivityStreakService.markTodayAsActive"), [this]() -> QCoro::Task<> {
            calls << QStringLiteral("ActivityStreakService.markTodayAsActive");
            Preferences::instance().setString(QStringLiteral("user_activity_streak"), QStringLiteral("{\"today\":true}"));
            co_return;
        });
    }

    // Changes the session only. The owner check and the saving of credentials are left to each
    // test, so it can look at the state before and after them.
    void signInAs(const QString &ugid) { Session::set(tokenOf(ugid), QStringLiteral("dev")); }
    // Gives nullopt when no owner is recorded, which the tests tell apart from a recorded name.
    std::optional<QString> owner() const { return Preferences::instance().getString(SessionCleanupService::kOwnerKey); }

    QStringList calls;
    // Passing its address to a wipe makes the state object steps run. Without a screen, both the
    // stateObjects and the afterStateObjects steps are skipped.
    QObject screen;
};

// The expected calls of the stateObjects and afterStateObjects stages, in rank order. Both kinds
// of wipe run them as one block when given a screen.
const QStringList kProviderResets = {
    QStringLiteral("AudioPlayerProvider.stop"),       QStringLiteral("VideoPlayerProvider.stop"),
    QStringLiteral("CloudFilesProvider.resetForLogout"), QStringLiteral("NoteProvider.resetForLogout"),
    QStringLiteral("TodoProvider.resetForLogout"),    QStringLiteral("FocusProvider.resetForLogout"),
    QStringLiteral("PlannerProvider.resetForLogout"), QStringLiteral("LabelSuggestions.reset"),
    QStringLiteral("MenuBarPanelBinder.onLogout"),    QStringLiteral("MenuBarService.clear"),
};
// The daily reminder's cancellation is left out because only a logout performs it; that test adds
// the name itself.
const QStringList kNotificationsBesidesDaily = {
    QStringLiteral("cancelReengagementNotifications"), QStringLiteral("FocusAlerts.cancelAll"),
    QStringLiteral("MacReminderStore.resetForLogout"), QStringLiteral("MacRemindersService.cancelAll"),
};
// The cloudFiles, imageCaches and tempFiles stages in a row. Both wipes run them after the answer
// queue's reset.
const QStringList kFileAndCacheSteps = {
    QStringLiteral("CloudFileCacheService.wipeAll"),        QStringLiteral("ImageLoaderService.clearMemoryCache"),
    QStringLiteral("ImageLoaderService.clearLocalStorage"), QStringLiteral("ImageCacheUtils.clearCache"),
    QStringLiteral("StableImageWidget.clearSizeCache"),     QStringLiteral("image cache"),
    QStringLiteral("DesktopDragOut.reset"),
};

} // namespace

TEST(SessionOwnerTest, OwnerIsTheTextUgidOfTheTokenPayload)
{
    struct Case {
        QString token;
        std::optional<QString> owner;
    };
    // Only a text ugid in a JSON object counts: the number 12 is not turned into "12", and an
    // array holding the name is no owner either. section(u'.', 0, 1) keeps the first two parts of
    // the token and cuts off the third, so a readable payload in an incomplete token names nobody.
    const Case cases[] = {
        {tokenOf(QStringLiteral("acct-a")), QStringLiteral("acct-a")},
        {TestToken::withPayload(R"({"ugid":12})"), std::nullopt},
        {TestToken::withPayload(R"({"sub":"acct-a"})"), std::nullopt},
        {TestToken::withPayload(R"(["acct-a"])"), std::nullopt},
        {tokenOf(QStringLiteral("acct-a")).section(u'.', 0, 1), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        EXPECT_EQ(SessionCleanupService::ownerOf(c.token), c.owner);
    }
}

// A token owns the data if it names an account, no wipe is pending, and the recorded owner is
// either the same account or nobody. The table pairs that answer before and after
// ensureLocalDataOwner with what the check did to the queues and the record.
TEST_F(SessionCleanupTest, OnlyATokenNamingAnAccountOwnsTheQueuesAndOnlyAnotherNamedAccountWipesThem)
{
    struct Case {
        const char *name;
        std::optional<QString> token;
        std::optional<QString> owner;
        // Puts one row into outbox and one into test_action, so rowsAfter is 2 when both were kept
        // and 0 when both were emptied.
        bool queued;
        // Sets the flag for a wipe that has not finished. Even the recorded owner then fails the
        // first check, and the sign-in empties the queues before ownership is granted again.
        bool pending;
        bool ownerBefore;             // before the sign-in's owner check
        int rowsAfter;                // queued rows left after it
        std::optional<QString> ownerAfter;
        bool ownerAfterwards;
    };
    const QString a = tokenOf(QStringLiteral("acct-a"));
    const QString noUgid = TestToken::withPayload(R"({"device_id":"dev"})");
    const QString emptyUgid = TestToken::withPayload(R"({"ugid":"","device_id":"dev"})");
    const QString acctA = QStringLiteral("acct-a");
    const QString acctB = QStringLiteral("acct-b");
    // Take "another account, rows queued": the token names acct-a and the record says acct-b, so
    // the first answer is false, the 2 rows go, acct-a is recorded and the second answer is true.
    // With a token that names nobody, rows and record stay as they were and both answers are
    // false, even when nothing is queued.
    const Case cases[] = {
        {"no token", std::nullopt, acctB, true, false, false, 2, acctB, false},
        {"unreadable token", QStringLiteral("x.y"), acctB, true, false, false, 2, acctB, false},
        {"no ugid, an owner recorded, rows queued", noUgid, acctA, true, false, false, 2, acctA, false},
        {"no ugid, an owner recorded, nothing queued", noUgid, acctA, false, false, false, 0, acctA, false},
        {"no ugid, nobody recorded, rows queued", noUgid, std::nullopt, true, false, false, 2, std::nullopt, false},
        {"no ugid, nobody recorded, nothing queued", noUgid, std::nullopt, false, false, false, 0, std::nullopt, false},
        {"empty ugid, nobody recorded, rows queued", emptyUgid, std::nullopt, true, false, false, 2, std::nullopt, false},
        {"the recorded owner, rows queued", a, acctA, true, false, true, 2, acctA, true},
        {"the recorded owner, nothing queued", a, acctA, false, false, true, 0, acctA, true},
        {"another account, rows queued", a, acctB, true, false, false, 0, acctA, true},
        {"another account, nothing queued", a, acctB, false, false, false, 0, acctA, true},
        {"nobody recorded, rows queued", a, std::nullopt, true, false, true, 2, acctA, true},
        {"nobody recorded, nothing queued", a, std::nullopt, false, false, true, 0, acctA, true},
        {"the owner while a wipe is pending", a, acctA, true, true, false, 0, acctA, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows of the table share one database and one preferences file, so the queues, the
        // owner and the pending flag of the row before must go first.
        exec(QStringLiteral("DELETE FROM outbox; DELETE FROM test_action;"));
        Preferences::instance().clear();
        if (c.token)
            Session::set(*c.token, QStringLiteral("dev"));
        else
            Session::clear();
        if (c.owner)
            Preferences::instance().setString(SessionCleanupService::kOwnerKey, *c.owner);
        if (c.queued)
            exec(QStringLiteral("INSERT INTO outbox (op_type, payload, created_at) VALUES ('deleteFile', '{\"fileUgid\":\"f1\"}', 1);"
                                "INSERT INTO test_action (op, action_id, box_ugid, card_ugid, created_at) VALUES ('know', 'act-1', 'b1', 'c1', 1);"));
        if (c.pending)
            Preferences::instance().setBool(SessionCleanupService::kWipePendingKey, true);
        // Has to be asked before ensureLocalDataOwner, which may record a new owner and so change
        // the answer.
        EXPECT_EQ(runTask(SessionCleanupService::isLocalDataOwner()), c.ownerBefore);
        runTask(SessionCleanupService::ensureLocalDataOwner());
        EXPECT_EQ(rows(QStringLiteral("outbox")) + rows(QStringLiteral("test_action")), c.rowsAfter);
        EXPECT_EQ(owner(), c.ownerAfter);
        EXPECT_EQ(runTask(SessionCleanupService::isLocalDataOwner()), c.ownerAfterwards);
    }
}

// With nobody recorded, data already on the device is adopted by the first account that signs in.
// The box and the cached key stay, and no step runs.
TEST_F(SessionCleanupTest, FirstSignInRecordsTheOwnerAndWipesNothing)
{
    seedTables(false);
    seedPreferences();
    signInAs(QStringLiteral("acct-a"));
    runTask(SessionCleanupService::ensureLocalDataOwner());
    EXPECT_EQ(owner(), QStringLiteral("acct-a"));
    EXPECT_EQ(rows(QStringLiteral("box")), 1);
    EXPECT_TRUE(Preferences::instance().containsKey(QStringLiteral("focus_cache_v1")));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SessionCleanupTest, UnreadableTokenChangesNothing)
{
    seedTables();
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-b"));
    Session::set(TestToken::withPayload(R"({"name":"x"})"), QStringLiteral("dev"));
    // A screen is passed so that the empty call list can only come from the token, and not from
    // steps skipped for want of a screen.
    runTask(SessionCleanupService::ensureLocalDataOwner(&screen));
    EXPECT_EQ(owner(), QStringLiteral("acct-b"));
    EXPECT_EQ(rows(QStringLiteral("outbox")), 1);
    EXPECT_TRUE(calls.isEmpty());
}

// Compares everything the seeds wrote for the account, because a wrong wipe here would cost users
// their data each time they sign in again.
TEST_F(SessionCleanupTest, SameAccountAgainKeepsEverything)
{
    seedTables();
    seedPreferences();
    seedFiles();
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-a"));
    signInAs(QStringLiteral("acct-a"));
    runTask(SessionCleanupService::ensureLocalDataOwner(&screen));
    for (const QString &table : kAccountTables + kDeviceTables)
        EXPECT_EQ(rows(table), 1) << table.toStdString();
    for (const QString &key : SessionCleanupService::accountBoundKeys())
        EXPECT_TRUE(Preferences::instance().containsKey(key)) << key.toStdString();
    EXPECT_TRUE(QFile::exists(inSupport(QStringLiteral("outbox_files/1/a.pdf"))));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SessionCleanupTest, AnotherAccountTakesOverOnlyAfterItsPredecessorsDataIsGone)
{
    seedTables();
    seedPreferences();
    seedFiles();
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-a"));
    signInAs(QStringLiteral("acct-b"));
    // Must exist before the wipe starts, since it is searched for lines logged during it.
    DiagCapture log;
    runTask(SessionCleanupService::ensureLocalDataOwner(&screen));
    TestEnv::pump();

    EXPECT_TRUE(log.contains(QStringLiteral("[SessionCleanup] local data belongs to another account → wiping")));
    for (const QString &table : kAccountTables)
        EXPECT_EQ(rows(table), 0) << table.toStdString();
    for (const QString &table : kDeviceTables)
        EXPECT_EQ(rows(table), 1) << table.toStdString();

    // Comparing the complete key list also catches keys that should have gone but are named in no
    // check. Both lists are sorted because QStringList equality depends on order.
    QStringList left = Preferences::instance().keys();
    left.sort();
    // The streak key is expected although the wipe removes it: the markTodayAsActive step writes
    // it anew, and the check on its value tells the new entry from the seeded "old account".
    QStringList expected = kDeviceKeys + QStringList{SessionCleanupService::kOwnerKey, QStringLiteral("user_activity_streak")};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(owner(), QStringLiteral("acct-b"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("user_activity_streak")), QStringLiteral("{\"today\":true}"));

    EXPECT_FALSE(QFile::exists(inSupport(QStringLiteral("outbox_files"))));
    EXPECT_FALSE(QFile::exists(inTmp(QStringLiteral("tavo_dl"))));
    EXPECT_FALSE(QFile::exists(inTmp(QStringLiteral("tavo_drag_1"))));
    EXPECT_FALSE(QFile::exists(inTmp(QStringLiteral("tavo_drag_file.txt"))));
    EXPECT_TRUE(QFile::exists(inTmp(QStringLiteral("keep_me.txt"))));
    EXPECT_TRUE(QFile::exists(inDocuments(QStringLiteral("themes/fantasy/1.png"))));

    // The daily reminder stays scheduled; everything else runs in its order.
    const QStringList order = kProviderResets
        + QStringList{QStringLiteral("TextActionsService.onLogout"), QStringLiteral("TestSyncService.reset")}
        + kNotificationsBesidesDaily + kFileAndCacheSteps + QStringList{QStringLiteral("ActivityStreakService.markTodayAsActive")};
    // Comparing whole lists also rules out extra or repeated calls. OpenWithService.markNotReady
    // is not among them, as it belongs to the logout only.
    EXPECT_EQ(calls, order);
}

// An account change may be noticed where no screen is at hand. The data still has to go and the
// new owner be recorded, and steps that need no screen, such as the answer queue's reset, still
// run.
TEST_F(SessionCleanupTest, AccountChangeWithoutAScreenSkipsTheStateObjects)
{
    seedTables();
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-a"));
    signInAs(QStringLiteral("acct-b"));
    runTask(SessionCleanupService::ensureLocalDataOwner());
    EXPECT_EQ(rows(QStringLiteral("box")), 0);
    EXPECT_EQ(owner(), QStringLiteral("acct-b"));
    for (const QString &reset : kProviderResets)
        EXPECT_FALSE(calls.contains(reset)) << reset.toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("TestSyncService.reset")));
}

TEST_F(SessionCleanupTest, FailingStepsAreLoggedAndTheRestStillRuns)
{
    // Without co_return or co_await this lambda is no coroutine, so it throws at the call itself
    // and not when its task is awaited. The wipe therefore has to guard the call as well as the
    // waiting.
    WipeSteps::replace(QStringLiteral("NoteProvider.resetForLogout"), []() -> QCoro::Task<> { throw std::runtime_error("notes gone"); });
    WipeSteps::replace(QStringLiteral("FocusAlerts.cancelAll"), []() -> QCoro::Task<> { throw std::runtime_error("channel closed"); });
    seedTables();
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-a"));
    signInAs(QStringLiteral("acct-b"));
    DiagCapture log;
    runTask(SessionCleanupService::ensureLocalDataOwner(&screen));
    TestEnv::pump();
    EXPECT_TRUE(log.contains(QStringLiteral("notes gone")));
    EXPECT_TRUE(log.contains(QStringLiteral("[SessionCleanup] FocusAlerts.cancelAll failed: channel closed")));
    // This step ranks right after the failing NoteProvider one in the same stage, so it shows that
    // a failure does not end its stage. The streak step below shows the same for the wipe as a
    // whole.
    EXPECT_TRUE(calls.contains(QStringLiteral("TodoProvider.resetForLogout")));
    EXPECT_TRUE(calls.contains(QStringLiteral("ActivityStreakService.markTodayAsActive")));
    // A failing step does not hold back the change of owner. A failure to empty the tables does,
    // as the last test shows.
    EXPECT_EQ(owner(), QStringLiteral("acct-b"));
}

TEST_F(SessionCleanupTest, LogoutLeavesNothingBehind)
{
    seedTables();
    seedPreferences();
    seedFiles();
    signInAs(QStringLiteral("acct-a"));
    // Reads the token back from the session, so signInAs has to come first. Saving it gives the
    // wipe stored credentials to remove.
    runTask(SecureStorageService::saveCredentials(QStringLiteral("dev"), *Session::token()));
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-a"));
    DiagCapture log;
    runTask(SessionCleanupService::wipe(&screen));
    TestEnv::pump();

    for (const QString &table : kAccountTables)
        EXPECT_EQ(rows(table), 0) << table.toStdString();
    // Stricter than after an account change: language, reminder and theme settings go too, and so
    // does the recorded owner.
    EXPECT_TRUE(Preferences::instance().keys().isEmpty()) << Preferences::instance().keys().join(u',').toStdString();
    EXPECT_FALSE(Session::token());
    EXPECT_FALSE(Session::deviceId());
    // Drops what the service holds in memory, so that the next getToken shows whether the stored
    // token is gone as well.
    SecureStorageService::resetForTests();
    EXPECT_FALSE(runTask(SecureStorageService::getToken()));
    // The seeded theme image lies in this folder, so the folder is empty only if the logout
    // cleared it. Hidden entries are counted too.
    EXPECT_TRUE(QDir(Directories::documents()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFile::exists(inSupport(QStringLiteral("outbox_files"))));
    EXPECT_FALSE(QFile::exists(inTmp(QStringLiteral("tavo_drag_1"))));
    EXPECT_TRUE(log.contains(QStringLiteral("[SessionCleanup] wiping session state…")));
    EXPECT_TRUE(log.contains(QStringLiteral("[SessionCleanup] wipe complete")));

    const QStringList order = QStringList{QStringLiteral("OpenWithService.markNotReady")} + kProviderResets
        + QStringList{QStringLiteral("cancelDailyNotification")} + kNotificationsBesidesDaily
        + QStringList{QStringLiteral("TextActionsService.onLogout"), QStringLiteral("TestSyncService.reset")} + kFileAndCacheSteps;
    // Here the daily reminder is cancelled and the text actions and answer queue come after the
    // notifications. markTodayAsActive must be absent, since it would write a key into the emptied
    // preferences.
    EXPECT_EQ(calls, order);

    // The next account to sign in finds nothing to wipe.
    calls.clear();
    signInAs(QStringLiteral("acct-b"));
    // The logout removed the owner record, so acct-b is treated like a first sign-in: it is
    // recorded at once and no step runs.
    runTask(SessionCleanupService::ensureLocalDataOwner(&screen));
    EXPECT_EQ(owner(), QStringLiteral("acct-b"));
    EXPECT_TRUE(calls.isEmpty());
}

namespace {

// What the durable queues do before they send: a token, then the owner check, then every
// queued row goes out under the current token.
QCoro::Task<> replayQueues()
{
    if (Session::token().value_or(QString()).isEmpty())
        co_return;
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (!owner)
        co_return;
    // The payloads are copied out before anything is sent, so the database task is over by the
    // time the requests go out. Outbox rows come first and answers second, each in the order of
    // their ids.
    const QStringList payloads = co_await DatabaseService::instance().run([](SQLite::Database &db) {
        QStringList out;
        SQLite::Statement outbox(db, "SELECT payload FROM outbox ORDER BY id");
        while (outbox.executeStep())
            out << QString::fromStdString(outbox.getColumn(0).getString());
        SQLite::Statement answers(db, "SELECT action_id FROM test_action ORDER BY id");
        while (answers.executeStep())
            out << QString::fromStdString(answers.getColumn(0).getString());
        return out;
    });
    // Sent rows are not deleted, as the test only looks at which requests reach the server.
    for (const QString &payload : payloads)
        co_await ApiService::get(QStringLiteral("/v1/replay"), QJsonValue(payload), QStringLiteral("POST"), true);
}

// A restart: nothing held in memory, the store and the preferences read again from disk.
void restart()
{
    // The database is closed before the rest, so its next use has to open the file again. Tables,
    // triggers and rows persist across this call, and the test relies on that.
    runTask(DatabaseService::instance().closeAndReset());
    Session::clear();
    SecureStorageService::resetForTests();
    Preferences::instance().reopen(Preferences::instance().filePath());
}

} // namespace

// While the old rows cannot be deleted, the old owner must stay on record, because that record is
// what tells the next account that the rows are not its own.
TEST_F(SessionCleanupTest, FailedQueueEmptyingHoldsTheQueuesAndNothingOfTheOldAccountIsSentAfterRestart)
{
    FakeServer server;
    // Answers every request with success, so anything sent by mistake would land in the request
    // log and not be lost in a failed connection.
    server.setFallback([](const FakeServer::Request &) { return FakeServer::Response::json({}); });
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    for (const bool failureLasts : {true, false}) {
        SCOPED_TRACE(failureLasts ? "the failure lasts" : "the failure is gone after the restart");
        // Closes the database before its folder is reset. The second pass needs a fresh file,
        // because the trigger from the first pass still exists there and creating it again under
        // the same name would fail.
        restart();
        TestEnv::resetAppFolders();
        server.clearLog();
        seedTables();
        Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("acct-a"));
        // SQLite runs this trigger for each row to be deleted, so the seeded answer is needed to
        // set it off. ABORT then makes the delete fail and keeps the row.
        exec(QStringLiteral("CREATE TRIGGER injected BEFORE DELETE ON test_action BEGIN SELECT RAISE(ABORT, 'disk said no'); END;"));

        signInAs(QStringLiteral("acct-a"));
        DiagCapture log;
        runTask(SessionCleanupService::wipe(&screen));
        EXPECT_TRUE(log.contains(QStringLiteral("[SessionCleanup] db clear failed: ")));
        EXPECT_FALSE(log.contains(QStringLiteral("[SessionCleanup] wipe complete")));
        // The trigger guards only test_action, yet the outbox row has to be there as well: a
        // failure on one table must leave both queues whole.
        EXPECT_EQ(rows(QStringLiteral("outbox")), 1);
        EXPECT_EQ(rows(QStringLiteral("test_action")), 1);
        EXPECT_EQ(owner(), QStringLiteral("acct-a"));

        restart();
        if (!failureLasts)
            exec(QStringLiteral("DROP TRIGGER injected;"));
        signInAs(QStringLiteral("acct-b"));
        // Asked before the sign-in's check has run, because a queue could wake up that early. The
        // record still says acct-a, so acct-b must be refused.
        EXPECT_FALSE(runTask(SessionCleanupService::isLocalDataOwner()));
        runTask(SessionCleanupService::ensureLocalDataOwner(&screen));
        runTask(replayQueues());

        // Holds in both passes for different reasons. If the failure lasts, replayQueues stops at
        // the owner check; if it is gone, acct-b is the owner but the second wipe has emptied the
        // queues.
        EXPECT_TRUE(server.requests().isEmpty());
        if (failureLasts) {
            // The second wipe failed as well, so acct-b is not recorded and the queues stay held.
            EXPECT_EQ(owner(), QStringLiteral("acct-a"));
            EXPECT_FALSE(runTask(SessionCleanupService::isLocalDataOwner()));
        } else {
            EXPECT_EQ(owner(), QStringLiteral("acct-b"));
            EXPECT_EQ(rows(QStringLiteral("outbox")), 0);
            EXPECT_EQ(rows(QStringLiteral("test_action")), 0);
            EXPECT_TRUE(runTask(SessionCleanupService::isLocalDataOwner()));
        }
    }
}

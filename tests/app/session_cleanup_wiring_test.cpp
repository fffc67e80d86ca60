
/*
 * Runs SessionCleanupService with the wipe steps the rooms install and checks what is left
 * afterwards. One test logs out through wipe; the others go through ensureLocalDataOwner, with a
 * stored owner "old" and a session token whose ugid is "new", so the local data counts as another
 * account's. The last test fills every table and known preference first, then compares what
 * remains with fixed lists.
 */
#include "app/rooms.h"
#include "features/cloud_files/audio_player.h"
#include "features/notebooks/note.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_media.h"
#include "support/test_env.h"
#include "utils/app_state.h"

#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

class SessionCleanupWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The steps under test come from the rooms, so they have to be in place before a wipe
        // starts.
        Rooms::installAll(StartValues{});
    }
};

TEST_F(SessionCleanupWiringTest, LogoutStopsThePlayerThatWasMadeAndMakesNoOtherState)
{
    // Asking makes the player. NoteProvider is never asked for, which the last check relies on.
    AudioPlayerProvider &audio = AppState::get<AudioPlayerProvider>();
    runTask(audio.playFile(TestMedia::file(QStringLiteral("f1"), QStringLiteral("talk.wav"), TestMedia::wav(3000), true)));
    ASSERT_TRUE(audio.hasCurrentFile());

    runTask(SessionCleanupService::wipe(nullptr));

    EXPECT_FALSE(audio.hasCurrentFile());
    // The rooms have a reset step for the notes as well. It must leave an object that was never
    // made unmade, and find can tell without making it.
    EXPECT_EQ(AppState::find<NoteProvider>(), nullptr);
}

TEST_F(SessionCleanupWiringTest, AnotherAccountTakingOverCountsTodayAsActive)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    // The owner has to be stored before the check, as the difference between "old" and the token's
    // "new" is what makes this a takeover.
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("old"));
    Session::set(TestToken::withPayload(R"({"ugid":"new","device_id":"dev"})"), QStringLiteral("dev"));

    runTask(SessionCleanupService::ensureLocalDataOwner(nullptr));

    const QJsonObject days = QJsonDocument::fromJson(
        Preferences::instance().getString(QStringLiteral("user_activity_streak")).value_or(QString()).toUtf8()).object();
    EXPECT_TRUE(days.value(QStringLiteral("2026-05-04")).toBool());
}

namespace {

// What belongs to the account: every table and preference the rooms keep for it.
const QStringList kAccountTables = {"outbox", "test_action", "card", "box", "archived_box", "folder",
                                    "note_file", "note", "note_folder", "cloud_file", "file_folder"};
// These tables must keep their rows when the account changes. Together with kAccountTables they
// have to name every table in the schema.
const QStringList kDeviceTables = {"library_categories", "shared_boxes", "app_version"};
// Not every key is a fixed word: playlist_items_42 ends in a number and the pdf_reading_pos_ key
// in a file path with a space, and both have to go too.
const QStringList kAccountKeys = {
    "user_activity_streak", "last_streak_sync", "cloud_storage_info", "custom_box_order", "has_synced_before",
    "user_stars", "playlists_cache", "shuffleStudyBoxes", "shuffleTestBoxes", "flipStudyBoxes", "flipTestBoxes",
    "todo_cache_v1", "todo_list_selection_v1", "focus_cache_v1", "focus_pending_sessions_v1", "focus_labels_v1",
    "focus_held_sessions_v1", "focus_stats_cache_v1", "focus_recent_sessions_v1", "focus_keep_screen_on",
    "focus_notif_asked", "focus_history_cleared_before_v1", "planner_settings", "planner_panel",
    "weekly_review_state", "mac_reminders_v1", "text_actions_v1", "user_email", "username", "user_location",
    "playlist_items_42", "dashboard_cache_week", "pdf_reading_pos_/home/u/a b.pdf",
};
// Language, look and reminder choices that must outlast a change of account.
const QStringList kDeviceKeys = {"app_language", "language_selected", "selected_theme", "app_font",
                                 "daily_reminder_enabled"};

// The table name is joined into the statement because SQL cannot bind an identifier; the callers
// pass names from the fixed lists above. COUNT(*) gives one row even for an empty table, so a
// single step is enough.
int rows(const QString &table)
{
    return runTask(DatabaseService::instance().run([table](SQLite::Database &db) {
        SQLite::Statement q(db, "SELECT COUNT(*) FROM " + table.toStdString());
        q.executeStep();
        return q.getColumn(0).getInt();
    }));
}

QStringList schemaTables()
{
    return runTask(DatabaseService::instance().run([](SQLite::Database &db) {
        QStringList out;
        // SQLite keeps tables of its own under names that begin with sqlite_, such as
        // sqlite_sequence. They are not part of the app's schema and would upset the comparison
        // with the lists.
        SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (q.executeStep())
            out << QString::fromStdString(q.getColumn(0).getString());
        return out;
    }));
}

} // namespace

TEST_F(SessionCleanupWiringTest, AnotherAccountTakingOverRemovesWhatTheRoomsKeepForTheAccountAndNothingElse)
{
    QStringList everyTable = schemaTables();
    everyTable.sort();
    QStringList named = kAccountTables + kDeviceTables;
    named.sort();
    // A new table fails here until it is put in one of the two lists, which forces the choice
    // between wiping and keeping it. Both sides are sorted, as the order of creation does not
    // matter.
    ASSERT_EQ(everyTable, named) << "every table of the store is the account's or the device's";
    // One row goes into each of the fourteen tables, so the counts afterwards can only be 0 where
    // the wipe reached and 1 where it did not.
    runTask(DatabaseService::instance().run([](SQLite::Database &db) {
        db.exec("INSERT INTO box (id, box_ugid) VALUES (1, 'b1');"
                "INSERT INTO archived_box (id, box_ugid) VALUES (2, 'b2');"
                "INSERT INTO card (card_ugid, box_ugid) VALUES ('c1', 'b1');"
                "INSERT INTO folder (folder_ugid) VALUES ('f1');"
                "INSERT INTO note_folder (folder_ugid) VALUES ('nf1');"
                "INSERT INTO note (note_ugid) VALUES ('n1');"
                "INSERT INTO note_file (note_ugid) VALUES ('n1');"
                "INSERT INTO cloud_file (file_ugid) VALUES ('cf1');"
                "INSERT INTO file_folder (folder_ugid) VALUES ('ff1');"
                "INSERT INTO outbox (op_type, payload, created_at) VALUES ('delete_file', '{}', 1);"
                "INSERT INTO test_action (op, action_id, box_ugid, card_ugid, created_at) VALUES ('know', 'a1', 'b1', 'c1', 1);"
                "INSERT INTO library_categories (language_code, category_name, subjects, last_update) VALUES ('en', 'c', '[]', 't');"
                "INSERT INTO shared_boxes (language_code, category, subject, box_data, last_update) VALUES ('en', 'c', 's', '[]', 't');"
                "INSERT INTO app_version (version, last_update) VALUES ('1.0', 't');");
        return 0;
    }));
    // The value is a mere filler: afterwards only the keys are compared.
    for (const QString &key : kAccountKeys + kDeviceKeys)
        Preferences::instance().setString(key, QStringLiteral("x"));
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("old"));
    Session::set(TestToken::withPayload(R"({"ugid":"new","device_id":"dev"})"), QStringLiteral("dev"));

    runTask(SessionCleanupService::ensureLocalDataOwner(nullptr));

    for (const QString &table : kAccountTables)
        EXPECT_EQ(rows(table), 0) << table.toStdString();
    for (const QString &table : kDeviceTables)
        EXPECT_EQ(rows(table), 1) << table.toStdString();
    QStringList left = Preferences::instance().keys();
    left.sort();
    // Today is marked again, for the new account.
    QStringList kept = kDeviceKeys + QStringList{SessionCleanupService::kOwnerKey, QStringLiteral("user_activity_streak")};
    kept.sort();
    // Seven keys remain: the five of the device, the owner and the streak. The whole list is
    // compared, so an account key left behind, a device key lost and an unexpected new key all
    // fail.
    EXPECT_EQ(left, kept);
}

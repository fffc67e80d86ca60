/*
 * Builds SQLite files by hand as schema versions 1 to 8 left them, opens them through the app's
 * database service and checks that they end at version 9, rows intact, with the tables, columns
 * and indexes of a newly created file. The statements and the expected rows carry the same version
 * numbers, so both are cut off at the version under test. The tests share the one file at
 * dbPath(), so an old file has to be written before db().database() opens it and upgrades it.
 * Further tests cover the messages logged on the way up from version 1, a file numbered above 9
 * and a file already at 9.
 */
#include "services/database.h"

#include "services/store_test_kit.h"
#include "support/test_env.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

// What files of the earlier app versions held: each version adds its statements to the ones
// before it. Every table gets one row, so the test sees that the upgrade keeps them.
struct Era {
    int version;
    // Run in list order, which matters because later ones build on earlier ones: era 3 adds
    // folder_ugid to the box table of era 1 and then sets it on the row era 1 inserted.
    QStringList statements;
};

// Must stay in ascending version order, since buildFileAt walks the list as it stands and does not
// sort it.
const QList<Era> &eras()
{
    static const QList<Era> list{
        {1,
         {"CREATE TABLE box (id INTEGER PRIMARY KEY, box_ugid TEXT UNIQUE, ugid TEXT, box_title TEXT, box_theme TEXT, "
          "box_image TEXT, time_created TEXT, time_last_finish TEXT, last_update TEXT, test_positions TEXT, "
          "test_time_interval TEXT, position_one_cards_count INTEGER DEFAULT 0, total_cards_count INTEGER DEFAULT 0, "
          "sections TEXT, box_status TEXT)",
          "CREATE INDEX idx_box_ugid ON box(box_ugid)",
          "CREATE INDEX idx_last_update ON box(last_update)",
          "CREATE INDEX idx_box_theme ON box(box_theme)",
          "CREATE TABLE card (card_ugid TEXT PRIMARY KEY, box_ugid TEXT, card_top TEXT, card_bottom TEXT, "
          "card_position INTEGER, test_failed_counter INTEGER DEFAULT 0, last_seen TEXT, carry_temp INTEGER DEFAULT 0, "
          "is_removed INTEGER DEFAULT 0, last_update TEXT, FOREIGN KEY (box_ugid) REFERENCES box(box_ugid))",
          "CREATE INDEX idx_card_box_position ON card(box_ugid, card_position)",
          "INSERT INTO box (id, box_ugid, box_title, last_update) VALUES (7, 'b1', 'Verbs', '2024-01-01')",
          "INSERT INTO card (card_ugid, box_ugid, card_top, card_position) VALUES ('c1', 'b1', 'front', 3)"}},
        {2,
         {"CREATE TABLE app_version (id INTEGER PRIMARY KEY AUTOINCREMENT, version TEXT NOT NULL, last_update TEXT NOT NULL)",
          "INSERT INTO app_version (version, last_update) VALUES ('1.2.0', 'x')"}},
        {3,
         {"CREATE TABLE folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, folder_name TEXT, "
          "folder_color TEXT DEFAULT '#6366f1', boxes_count INTEGER DEFAULT 0, time_created TEXT)",
          "ALTER TABLE box ADD COLUMN folder_ugid TEXT",
          "INSERT INTO folder (folder_ugid, folder_name) VALUES ('f1', 'Languages')",
          "UPDATE box SET folder_ugid = 'f1'"}},
        {4, {"ALTER TABLE card ADD COLUMN card_color TEXT DEFAULT NULL", "UPDATE card SET card_color = '[\"red\"]'"}},
        {5,
         {"CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, note_ugid TEXT UNIQUE, title TEXT, status TEXT, "
          "note_theme TEXT, output_language TEXT, guide_length TEXT, folder_ugid TEXT, icon_url TEXT, study_guide TEXT, "
          "error_message TEXT, time_created TEXT, time_updated TEXT)",
          "CREATE INDEX idx_note_ugid ON note(note_ugid)",
          "CREATE INDEX idx_note_status ON note(status)",
          "CREATE INDEX idx_note_folder ON note(folder_ugid)",
          "CREATE TABLE note_file (id INTEGER PRIMARY KEY AUTOINCREMENT, file_ugid TEXT UNIQUE, note_ugid TEXT, "
          "original_filename TEXT, file_type TEXT, mime_type TEXT, file_size_bytes INTEGER DEFAULT 0, time_uploaded TEXT)",
          "CREATE INDEX idx_note_file_note ON note_file(note_ugid)",
          "CREATE TABLE note_folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, folder_name TEXT, "
          "folder_color TEXT DEFAULT '#6366f1', notes_count INTEGER DEFAULT 0, time_created TEXT)",
          "INSERT INTO note (note_ugid, title) VALUES ('n1', 'Cells')",
          "INSERT INTO note_file (file_ugid, note_ugid) VALUES ('nf1', 'n1')",
          "INSERT INTO note_folder (folder_ugid, folder_name) VALUES ('nd1', 'Biology')"}},
        {6,
         {"CREATE TABLE cloud_file (id INTEGER PRIMARY KEY AUTOINCREMENT, file_ugid TEXT UNIQUE, original_filename TEXT, "
          "file_size_bytes INTEGER DEFAULT 0, file_type TEXT, mime_type TEXT, time_uploaded TEXT, source TEXT, folder_ugid TEXT)",
          "CREATE INDEX idx_cloud_file_ugid ON cloud_file(file_ugid)",
          "CREATE INDEX idx_cloud_file_folder ON cloud_file(folder_ugid)",
          "CREATE TABLE file_folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, folder_name TEXT, "
          "folder_color TEXT DEFAULT '#6366f1', parent_folder_ugid TEXT, files_count INTEGER DEFAULT 0, "
          "child_folder_count INTEGER DEFAULT 0, time_created TEXT)",
          "CREATE INDEX idx_file_folder_ugid ON file_folder(folder_ugid)",
          "INSERT INTO cloud_file (file_ugid, original_filename, file_size_bytes) VALUES ('cf1', 'a.pdf', 42)",
          "INSERT INTO file_folder (folder_ugid, folder_name) VALUES ('ff1', 'Drive')"}},
        {7,
         {"CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, op_type TEXT NOT NULL, payload TEXT NOT NULL, "
          "local_file_path TEXT, created_at INTEGER NOT NULL, retry_count INTEGER DEFAULT 0)",
          "ALTER TABLE cloud_file ADD COLUMN pending_op TEXT",
          "ALTER TABLE file_folder ADD COLUMN pending_op TEXT",
          "INSERT INTO outbox (id, op_type, payload, created_at) VALUES (5, 'rename', '{}', 1000)"}},
        {8,
         {"CREATE TABLE archived_box (id INTEGER PRIMARY KEY, box_ugid TEXT UNIQUE, ugid TEXT, box_title TEXT, "
          "box_theme TEXT, box_image TEXT, time_created TEXT, time_last_finish TEXT, last_update TEXT, "
          "test_positions TEXT, test_time_interval TEXT, position_one_cards_count INTEGER DEFAULT 0, "
          "total_cards_count INTEGER DEFAULT 0, sections TEXT, box_status TEXT, folder_ugid TEXT)",
          "CREATE INDEX idx_archived_box_ugid ON archived_box(box_ugid)",
          "CREATE INDEX idx_archived_last_update ON archived_box(last_update)",
          "CREATE INDEX idx_archived_box_theme ON archived_box(box_theme)",
          "INSERT INTO archived_box (id, box_ugid, box_title) VALUES (9, 'ab1', 'Old deck')"}},
    };
    return list;
}

// Rows the eras wrote, as (version that wrote it, query, expected value).
struct Kept {
    // The lowest starting version whose file holds the value. A test that starts lower skips the
    // entry, because the row or column was never filled in its file.
    int since;
    // Has to give one row with one column, as the test reads only the first value of the first
    // row. Joining with '/' checks two columns at once and turns the number into text: title Verbs
    // and id 7 give "Verbs/7".
    QString sql;
    QString expected;
};

// Ids such as 7 for the box and 5 for the outbox row are ones SQLite would not hand out first, so
// an upgrade that copied rows and renumbered them from 1 would be noticed.
const QList<Kept> kKept{
    {1, "SELECT box_title || '/' || id FROM box WHERE box_ugid = 'b1'", "Verbs/7"},
    {1, "SELECT card_top || '/' || card_position FROM card WHERE card_ugid = 'c1'", "front/3"},
    {2, "SELECT version FROM app_version", "1.2.0"},
    {3, "SELECT folder_ugid FROM box WHERE box_ugid = 'b1'", "f1"},
    {3, "SELECT folder_name FROM folder WHERE folder_ugid = 'f1'", "Languages"},
    {4, "SELECT card_color FROM card WHERE card_ugid = 'c1'", "[\"red\"]"},
    {5, "SELECT title FROM note WHERE note_ugid = 'n1'", "Cells"},
    {5, "SELECT note_ugid FROM note_file WHERE file_ugid = 'nf1'", "n1"},
    {5, "SELECT folder_name FROM note_folder WHERE folder_ugid = 'nd1'", "Biology"},
    {6, "SELECT original_filename || '/' || file_size_bytes FROM cloud_file WHERE file_ugid = 'cf1'", "a.pdf/42"},
    {6, "SELECT folder_name FROM file_folder WHERE folder_ugid = 'ff1'", "Drive"},
    {7, "SELECT op_type || '/' || id FROM outbox", "rename/5"},
    {8, "SELECT box_title FROM archived_box WHERE box_ugid = 'ab1'", "Old deck"},
};

// Leaves a file as the given version would have: for 3 it runs eras 1, 2 and 3 and skips the rest.
// The CREATE statements have no IF NOT EXISTS, so there must be no earlier store at dbPath() or
// the first one throws. The connection closes when the function returns, before the store opens
// the file.
void buildFileAt(int version)
{
    SQLite::Database file(DbSql::utf8(dbPath()), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const Era &era : eras())
        if (era.version <= version)
            for (const QString &sql : era.statements)
                file.exec(DbSql::utf8(sql));
    file.exec("PRAGMA user_version = " + std::to_string(version));
}

// Describes each column by name, type, not-null flag and default, for example "folder_color TEXT 0
// '#6366f1'". The result is a set because ALTER TABLE adds a column at the end of the table, while
// a new file may declare the same column elsewhere; the order must not count as a difference.
QSet<QString> columnSet(const QString &table)
{
    QSet<QString> out;
    for (const DbRow &r : query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        out << QStringLiteral("%1 %2 %3 %4").arg(r.value("name").toString(), r.value("type").toString(),
                                                 r.value("notnull").toString(), r.value("dflt_value").toString());
    return out;
}

// Takes 'table' or 'index'. The name filter drops what SQLite makes for itself, such as
// sqlite_sequence for AUTOINCREMENT and the automatic indexes behind UNIQUE columns. Sorting by
// name lets two lists be compared directly, whatever order the objects were created in.
QStringList objects(const QString &type)
{
    QStringList out;
    for (const DbRow &r : query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='%1' AND name NOT LIKE 'sqlite_%' ORDER BY name").arg(type)))
        out << r.value("name").toString();
    return out;
}

int userVersion()
{
    return query("PRAGMA user_version").first().value("user_version").toInt();
}

// The tables and columns of a new file, taken from one made in a scratch folder.
struct FreshShape {
    QStringList tables;
    QStringList indexes;
    QMap<QString, QSet<QString>> columns;
};

// Takes the expected shape from a store the app's own code creates instead of a list kept here, so
// a table added to new files is expected of upgraded ones as well.
FreshShape freshShape()
{
    resetStore();
    FreshShape shape;
    shape.tables = objects("table");
    shape.indexes = objects("index");
    for (const QString &t : shape.tables)
        shape.columns.insert(t, columnSet(t));
    // Clears the scratch store again, because buildFileAt creates its tables at the same path and
    // would fail on the first one that already exists.
    resetStore();
    return shape;
}

class UpgradeTest : public ::testing::TestWithParam<int>
{
};

TEST_P(UpgradeTest, OldFileReachesVersionNineWithItsRows)
{
    const int version = GetParam();
    // Has to come before buildFileAt: it resets the store, and an old file already written would
    // be lost with it.
    const FreshShape fresh = freshShape();
    buildFileAt(version);

    DiagCapture log;
    runTask(db().database());
    EXPECT_EQ(userVersion(), 9);
    // Version 9 alone could also come from an empty new file put in the old one's place. That no
    // copy was set aside, together with the row checks below, rules this out.
    EXPECT_TRUE(setAsideCopies("broken").isEmpty());

    for (const Kept &k : kKept) {
        // Starting from version 3, for instance, the first five entries are checked and those of
        // versions 4 to 8 are passed over.
        if (k.since > version)
            continue;
        SCOPED_TRACE(k.sql.toStdString());
        const QList<DbRow> rows = query(k.sql);
        // An assertion and not an expectation, since the next line calls first(), which needs a
        // row.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().first().toString(), k.expected);
    }

    // Every table of a new file but the two library caches, which their screen creates.
    QStringList expectedTables = fresh.tables;
    expectedTables.removeAll("library_categories");
    expectedTables.removeAll("shared_boxes");
    EXPECT_EQ(objects("table"), expectedTables);
    // Compares index names only, not the columns they cover.
    EXPECT_EQ(objects("index"), fresh.indexes);
    for (const QString &t : expectedTables)
        EXPECT_EQ(columnSet(t), fresh.columns.value(t)) << t.toStdString();

    // The upgraded store works: the library screen's step and a deck write.
    runTask(db().ensureCategoriesTableExists());
    // Id 1 and box_ugid 'new' collide with neither the primary key nor the UNIQUE value of the
    // kept box (7, 'b1'), so the count below is one old row plus one new.
    runTask(db().saveBoxes({QJsonObject{{"id", 1}, {"box_ugid", "new"}}}));
    EXPECT_EQ(count("box"), 2);
}

// The end of Range is exclusive, so this runs versions 1 to 8. A further era needs a higher end
// here and a higher expected version in the test.
INSTANTIATE_TEST_SUITE_P(EveryOldVersion, UpgradeTest, ::testing::Range(1, 9));

TEST(VersionTest, VersionOneLogsTheExpectedGuardedFailures)
{
    buildFileAt(1);
    // Starts before the store is opened, as the messages counted below are written during the
    // upgrade.
    DiagCapture log;
    runTask(db().database());
    // "no such table" shows that the column is tried on archived_box before that table exists. The
    // failure is logged and the upgrade goes on.
    EXPECT_EQ(log.count("[DatabaseService] folder_ugid column may already exist in archived_box: no such table"), 1);
    // The version 1 box table has no folder_ugid, so adding it succeeds and logs nothing. The
    // colon right after "exist" keeps this text apart from the archived_box message above.
    EXPECT_EQ(log.count("[DatabaseService] folder_ugid column may already exist: "), 0);
    // "duplicate column name" shows that on this path cloud_file and file_folder already have
    // pending_op when the step that adds it runs.
    EXPECT_EQ(log.count("[DatabaseService] pending_op may already exist in cloud_file: duplicate column name"), 1);
    EXPECT_EQ(log.count("[DatabaseService] pending_op may already exist in file_folder: duplicate column name"), 1);
    EXPECT_EQ(log.count("[DatabaseService] card_color column may already exist: "), 0);
    EXPECT_EQ(log.count("archived_box index skipped"), 0);
    EXPECT_EQ(log.count("test_action table skipped"), 0);
}

TEST(VersionTest, FileOfANewerAppKeepsItsVersionAndShape)
{
    {
        // The inner block closes this connection before the store opens the same file.
        SQLite::Database file(DbSql::utf8(dbPath()), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // A box table with an unknown column and no other tables beside it, so any schema step
        // that ran would show up as an extra table.
        file.exec("CREATE TABLE box (id INTEGER PRIMARY KEY, box_ugid TEXT UNIQUE, extra TEXT)");
        file.exec("INSERT INTO box (id, box_ugid, extra) VALUES (1, 'b1', 'kept')");
        file.exec("PRAGMA user_version = 10");
    }
    runTask(db().database());
    EXPECT_EQ(userVersion(), 10);
    EXPECT_EQ(objects("table"), QStringList{"box"});
    EXPECT_EQ(query("SELECT extra FROM box").first().value("extra").toString(), "kept");
    // Closing first makes the next check read what is stored in the file, including anything
    // written while closing.
    runTask(db().closeAndReset());
    EXPECT_EQ(rawQuery(dbPath(), "PRAGMA user_version").first().first().toInt(), 10);
}

TEST(VersionTest, CurrentFileRunsNoSchemaStep)
{
    runTask(db().database());
    // The missing table is the marker: a schema step run on the next opening would bring it back.
    exec("DROP TABLE app_version");
    // Without closing, the next database() call would not be a new opening of the file and the
    // test would prove nothing.
    runTask(db().closeAndReset());
    runTask(db().database());
    EXPECT_FALSE(objects("table").contains("app_version"));
}

} // namespace

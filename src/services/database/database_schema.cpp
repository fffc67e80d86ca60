// The schema of the local store: the creation step for a new file and the upgrade ladder for
// files written by earlier versions of the app.
#include "services/database.h"

#include "models/storage_exception.h"
#include "utils/diag.h"

#include <SQLiteCpp/Exception.h>

namespace {

// Shared by box and archived_box, so the two tables have the same columns. A column added here
// reaches newly created tables only; files that already have them need an ALTER TABLE step in
// _upgradeDB for both.
const char *const kBoxColumns =
    "(id INTEGER PRIMARY KEY, box_ugid TEXT UNIQUE, ugid TEXT, box_title TEXT, box_theme TEXT, box_image TEXT, "
    "time_created TEXT, time_last_finish TEXT, last_update TEXT, test_positions TEXT, test_time_interval TEXT, "
    "position_one_cards_count INTEGER DEFAULT 0, total_cards_count INTEGER DEFAULT 0, sections TEXT, "
    "box_status TEXT, folder_ugid TEXT)";

// The foreign key relies on box_ugid being UNIQUE in box. SQLite enforces it only on connections
// where foreign keys are switched on.
const char *const kCardColumns =
    "(card_ugid TEXT PRIMARY KEY, box_ugid TEXT, card_top TEXT, card_bottom TEXT, card_position INTEGER, "
    "test_failed_counter INTEGER DEFAULT 0, last_seen TEXT, carry_temp INTEGER DEFAULT 0, "
    "is_removed INTEGER DEFAULT 0, last_update TEXT, card_color TEXT DEFAULT NULL, "
    "FOREIGN KEY (box_ugid) REFERENCES box(box_ugid))";

// Run from _createDB, from the upgrade and before each access to the version, so it has to
// tolerate a table that is already there.
const char *const kAppVersionTable =
    "CREATE TABLE IF NOT EXISTS app_version (id INTEGER PRIMARY KEY AUTOINCREMENT, version TEXT NOT NULL, "
    "last_update TEXT NOT NULL)";

const char *const kFolderTable =
    "CREATE TABLE IF NOT EXISTS folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, "
    "folder_name TEXT, folder_color TEXT DEFAULT '#6366f1', boxes_count INTEGER DEFAULT 0, time_created TEXT)";

// Kept as a list because _createDB runs them plainly, while the upgrade runs each one guarded, so
// that one skipped index does not stop the next.
const char *const kArchivedIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_archived_box_ugid ON archived_box(box_ugid)",
    "CREATE INDEX IF NOT EXISTS idx_archived_last_update ON archived_box(last_update)",
    "CREATE INDEX IF NOT EXISTS idx_archived_box_theme ON archived_box(box_theme)",
};

std::string archivedBoxTable()
{
    return std::string("CREATE TABLE IF NOT EXISTS archived_box ") + kBoxColumns;
}

QString errorText(const SQLite::Exception &e)
{
    return QString::fromUtf8(e.what());
}

// A failure that a guarded step may pass over: the statement's own (a duplicate column, a
// missing table), never a busy, damaged or full file, which must fail the whole open.
bool expectedFailure(const SQLite::Exception &e)
{
    // What is not busy, damaged or environment counts as expected, and that includes a mistake in
    // the SQL itself. A mistyped guarded step would therefore be passed over with at most a log
    // line.
    const StorageException error = StorageException::fromSqlite(e);
    return !error.isBusy() && !error.isDamaged() && !error.isEnvironment();
}

// A step whose failure is expected on some files: logged (when there is a line) and passed over.
void guarded(SQLite::Database &db, const std::string &sql, const QString &logLine)
{
    try {
        db.exec(sql);
    } catch (const SQLite::Exception &e) {
        if (!expectedFailure(e))
            throw;
        // An empty logLine passes the failure over without a trace, for steps where it is the
        // usual outcome.
        if (!logLine.isEmpty())
            Diag::line(logLine + errorText(e));
    }
}

} // namespace

// Builds the newest schema in one go, without the upgrade steps. A change made in _upgradeDB must
// be made here or in the shared helpers too, or new and upgraded files will differ.
void DatabaseService::_createDB(SQLite::Database &db, int)
{
    // No IF NOT EXISTS here: the step is meant for a new file and fails if box is already present.
    db.exec(std::string("CREATE TABLE box ") + kBoxColumns);
    db.exec(kAppVersionTable);
    db.exec("CREATE INDEX idx_box_ugid ON box(box_ugid)");
    db.exec("CREATE INDEX idx_last_update ON box(last_update)");
    db.exec("CREATE INDEX idx_box_theme ON box(box_theme)");
    db.exec(std::string("CREATE TABLE card ") + kCardColumns);
    db.exec("CREATE INDEX idx_card_box_position ON card(box_ugid, card_position)");
    _ensureCategoriesTables(db);
    db.exec(archivedBoxTable());
    db.exec(kFolderTable);
    for (const char *index : kArchivedIndexes)
        db.exec(index);
    _createNoteTables(db);
    // This also creates the outbox, which is why it has no call of its own here.
    _createCloudFileTables(db);
    _createTestActionTable(db);
}

// Each step asks only whether the file is older than its number, so a file runs all the steps it
// missed, in rising order. One at version 6 runs steps 7, 8 and 9; one at version 1 runs them all.
// A new step goes at the end with the next number.
void DatabaseService::_upgradeDB(SQLite::Database &db, int oldVersion, int)
{
    if (oldVersion < 2)
        db.exec(kAppVersionTable);
    if (oldVersion < 3) {
        db.exec(kFolderTable);
        // SQLite has no "add column if missing", so the ALTER is simply tried, and a duplicate
        // column is passed over.
        guarded(db, "ALTER TABLE box ADD COLUMN folder_ugid TEXT",
                QStringLiteral("[DatabaseService] folder_ugid column may already exist: "));
        // archived_box may not exist yet at this point. The failure is then passed over, and step
        // 8 creates the table with the column.
        guarded(db, "ALTER TABLE archived_box ADD COLUMN folder_ugid TEXT",
                QStringLiteral("[DatabaseService] folder_ugid column may already exist in archived_box: "));
    }
    if (oldVersion < 4)
        guarded(db, "ALTER TABLE card ADD COLUMN card_color TEXT DEFAULT NULL",
                QStringLiteral("[DatabaseService] card_color column may already exist: "));
    if (oldVersion < 5)
        _createNoteTables(db);
    // The helper creates today's tables, pending_op included. A file older than 6 thus meets step
    // 7 with the column in place, and both ALTERs there end as logged duplicates.
    if (oldVersion < 6)
        _createCloudFileTables(db);
    if (oldVersion < 7) {
        // Already done by step 6 for files older than that; IF NOT EXISTS makes the second call do
        // nothing.
        _createOutboxTable(db);
        guarded(db, "ALTER TABLE cloud_file ADD COLUMN pending_op TEXT",
                QStringLiteral("[DatabaseService] pending_op may already exist in cloud_file: "));
        guarded(db, "ALTER TABLE file_folder ADD COLUMN pending_op TEXT",
                QStringLiteral("[DatabaseService] pending_op may already exist in file_folder: "));
    }
    if (oldVersion < 8) {
        // Creates the table where it is missing and leaves an existing one as it is, so the ALTER
        // after it is still needed for a table without folder_ugid. After a fresh create that
        // ALTER always hits a duplicate, hence the empty log line.
        db.exec(archivedBoxTable());
        guarded(db, "ALTER TABLE archived_box ADD COLUMN folder_ugid TEXT", QString());
        for (const char *index : kArchivedIndexes)
            guarded(db, index, QStringLiteral("[DatabaseService] archived_box index skipped: "));
    }
    if (oldVersion < 9) {
        // Follows the rule of guarded, written out because the helper runs two statements. If
        // creating the table fails, its index is not tried.
        try {
            _createTestActionTable(db);
        } catch (const SQLite::Exception &e) {
            if (!expectedFailure(e))
                throw;
            Diag::line(QStringLiteral("[DatabaseService] test_action table skipped: ") + errorText(e));
        }
    }
}

// Also used by the upgrade, so every statement has to accept objects that exist. The UNIQUE on
// note_ugid is what the conflict clause in mergeNotes depends on.
void DatabaseService::_createNoteTables(SQLite::Database &db)
{
    db.exec("CREATE TABLE IF NOT EXISTS note (id INTEGER PRIMARY KEY AUTOINCREMENT, note_ugid TEXT UNIQUE, "
            "title TEXT, status TEXT, note_theme TEXT, output_language TEXT, guide_length TEXT, folder_ugid TEXT, "
            "icon_url TEXT, study_guide TEXT, error_message TEXT, time_created TEXT, time_updated TEXT)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_note_ugid ON note(note_ugid)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_note_status ON note(status)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_note_folder ON note(folder_ugid)");
    // note_ugid is a plain column without a foreign key, so removing a note's files is left to
    // deleteNote.
    db.exec("CREATE TABLE IF NOT EXISTS note_file (id INTEGER PRIMARY KEY AUTOINCREMENT, file_ugid TEXT UNIQUE, "
            "note_ugid TEXT, original_filename TEXT, file_type TEXT, mime_type TEXT, "
            "file_size_bytes INTEGER DEFAULT 0, time_uploaded TEXT)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_note_file_note ON note_file(note_ugid)");
    db.exec("CREATE TABLE IF NOT EXISTS note_folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, "
            "folder_name TEXT, folder_color TEXT DEFAULT '#6366f1', notes_count INTEGER DEFAULT 0, time_created TEXT)");
}

void DatabaseService::_createCloudFileTables(SQLite::Database &db)
{
    // pending_op decides what a listing may remove: the reconcile methods delete only rows where
    // it is NULL.
    db.exec("CREATE TABLE IF NOT EXISTS cloud_file (id INTEGER PRIMARY KEY AUTOINCREMENT, file_ugid TEXT UNIQUE, "
            "original_filename TEXT, file_size_bytes INTEGER DEFAULT 0, file_type TEXT, mime_type TEXT, "
            "time_uploaded TEXT, source TEXT, folder_ugid TEXT, pending_op TEXT)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_cloud_file_ugid ON cloud_file(file_ugid)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_cloud_file_folder ON cloud_file(folder_ugid)");
    // parent_folder_ugid is NULL for a folder at the top level, which is the value deleteFolder
    // gives to the subfolders of a deleted one.
    db.exec("CREATE TABLE IF NOT EXISTS file_folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, "
            "folder_name TEXT, folder_color TEXT DEFAULT '#6366f1', parent_folder_ugid TEXT, "
            "files_count INTEGER DEFAULT 0, child_folder_count INTEGER DEFAULT 0, time_created TEXT, pending_op TEXT)");
    db.exec("CREATE INDEX IF NOT EXISTS idx_file_folder_ugid ON file_folder(folder_ugid)");
    _createOutboxTable(db);
}

// AUTOINCREMENT matters here: ids are not reused after deletes, so reading by id keeps the queue
// order. local_file_path may be NULL, while the operation, its payload and its time are required.
void DatabaseService::_createOutboxTable(SQLite::Database &db)
{
    db.exec("CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, op_type TEXT NOT NULL, "
            "payload TEXT NOT NULL, local_file_path TEXT, created_at INTEGER NOT NULL, retry_count INTEGER DEFAULT 0)");
}

void DatabaseService::_createTestActionTable(SQLite::Database &db)
{
    // The UNIQUE on action_id lets insertTestAction ignore repeats. The defaults make a row
    // inserted without state or counters a pending one with no attempts.
    db.exec("CREATE TABLE IF NOT EXISTS test_action (id INTEGER PRIMARY KEY AUTOINCREMENT, op TEXT NOT NULL, "
            "action_id TEXT NOT NULL UNIQUE, session_id TEXT, box_ugid TEXT NOT NULL, card_ugid TEXT, "
            "is_night INTEGER DEFAULT 0, created_at INTEGER NOT NULL, state TEXT NOT NULL DEFAULT 'pending', "
            "attempts INTEGER DEFAULT 0, next_try_at INTEGER DEFAULT 0, uncertain_since INTEGER, meta TEXT)");
    // Serves lookups of one box's actions in queue order without a separate sort.
    db.exec("CREATE INDEX IF NOT EXISTS idx_test_action_box ON test_action(box_ugid, id)");
}

// The unique keys allow one row per language and category, and one per language, category and
// subject. The upgrade steps do not call this; a file without these tables gets them through
// ensureCategoriesTableExists.
void DatabaseService::_ensureCategoriesTables(SQLite::Database &db)
{
    db.exec("CREATE TABLE IF NOT EXISTS library_categories (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "language_code TEXT NOT NULL, category_name TEXT NOT NULL, subjects TEXT NOT NULL, "
            "last_update TEXT NOT NULL, UNIQUE(language_code, category_name))");
    db.exec("CREATE TABLE IF NOT EXISTS shared_boxes (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "language_code TEXT NOT NULL, category TEXT NOT NULL, subject TEXT NOT NULL, box_data TEXT NOT NULL, "
            "last_update TEXT NOT NULL, UNIQUE(language_code, category, subject))");
}

void DatabaseService::_ensureAppVersionTableExists(SQLite::Database &db)
{
    // Run inside the caller's job on the same connection, so the table is there for the statement
    // that follows.
    db.exec(kAppVersionTable);
}

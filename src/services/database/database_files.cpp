// Notes, cloud files and their folders, the library caches and the app version in the local
// store. Readers that answer screens give an empty result instead of failing.
#include "services/database.h"

#include "models/json_read.h"
#include "models/record_fields.h"
#include "services/database/database_sql.h"
#include "utils/iso_time.h"

#include <QJsonDocument>

#include <SQLiteCpp/Transaction.h>

using DbSql::Table;

namespace {

// Brings its own transaction, so it must not be called where one is already open: SQLite does not
// nest BEGIN. Either all records land or none. As the columns are taken from the first record, the
// rest must give the same keys.
template<typename Record>
void writeRecords(SQLite::Database &db, Table table, const QList<Record> &records)
{
    if (records.isEmpty())
        return;
    SQLite::Transaction transaction(db);
    DbSql::RowWriter writer(db, table, records.first().toDb().keys());
    for (const Record &r : records)
        writer.write(r.toDb());
    transaction.commit();
}

// Every row of a table, newest first by the given time column, or nothing when the file has
// no such table.
template<typename Record>
QList<Record> readAll(SQLite::Database &db, Table table, const char *orderBy, const char *where = nullptr,
                      const QString &argument = QString())
{
    QList<Record> out;
    if (!DbSql::tableExists(db, table))
        return out;
    std::string sql = std::string("SELECT * FROM ") + DbSql::name(table);
    // The where text and the order column go into the SQL as they are, so they must be fixed texts
    // from the code. Only the argument is bound, which means a where text needs exactly one
    // placeholder.
    if (where)
        sql += std::string(" WHERE ") + where;
    sql += std::string(" ORDER BY ") + orderBy + " DESC";
    SQLite::Statement query(db, sql);
    if (where)
        query.bind(1, DbSql::utf8(argument));
    while (query.executeStep())
        out.append(Record::fromDb(DbSql::row(query)));
    return out;
}

// Strict on purpose of the stored format: a value that is not a list, or one element that is not a
// text, fails the whole list instead of being dropped. The what text only names the source in the
// error.
QStringList textList(const QJsonValue &value, const char *what)
{
    if (!value.isArray())
        throw StorageException(QString::fromLatin1(what) + QStringLiteral(" is not a list"));
    QStringList out;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            throw StorageException(QString::fromLatin1(what) + QStringLiteral(" holds a value that is not a text"));
        out << v.toString();
    }
    return out;
}

// Turns unreadable JSON into a StorageException. The shape of the value is left to the caller, as
// with textList or the array check in getSharedBoxes.
QJsonValue decodeStored(const QString &text, const char *what)
{
    const std::optional<QJsonValue> value = JsonRead::decode(text);
    if (!value)
        throw StorageException(QString::fromLatin1(what) + QStringLiteral(" is not valid JSON"));
    return *value;
}

} // namespace

// Notes, note files and note folders.

QCoro::Task<QList<Note>> DatabaseService::getNotes()
{
    auto job = [](SQLite::Database &db) { return readAll<Note>(db, Table::note, "time_created"); };
    co_return co_await runOrEmpty("getNotes", std::move(job));
}

QCoro::Task<std::optional<Note>> DatabaseService::getNote(QString noteUgid)
{
    auto job = [noteUgid](SQLite::Database &db) -> std::optional<Note> {
        SQLite::Statement query(db, "SELECT * FROM note WHERE note_ugid = ? LIMIT 1");
        query.bind(1, DbSql::utf8(noteUgid));
        // No such note is a normal answer, given as no value rather than as an error.
        if (!query.executeStep())
            return std::nullopt;
        return Note::fromDb(DbSql::row(query));
    };
    co_return co_await runOrEmpty("getNote", std::move(job));
}

QCoro::Task<> DatabaseService::insertNote(Note note)
{
    // A single note takes the path of the list, so it gets the same writer and transaction.
    QList<Note> notes;
    notes.append(std::move(note));
    co_await insertNotes(std::move(notes));
}

QCoro::Task<> DatabaseService::insertNotes(QList<Note> notes)
{
    auto job = [notes](SQLite::Database &db) { writeRecords(db, Table::note, notes); };
    co_await run(std::move(job));
}

// Inserts new notes and, for notes already stored, overwrites only the columns named in sent at
// the same index. If sent for a note holds note_ugid and title, a stored row gets the new title
// and keeps its study_guide, while a new row takes every column of the note. The result has one
// note per input, in the same order.
QCoro::Task<QList<Note>> DatabaseService::mergeNotes(QList<Note> notes, QList<QStringList> sent)
{
    auto job = [notes, sent](SQLite::Database &db) {
        QList<Note> out;
        SQLite::Transaction transaction(db);
        const QStringList all = Note::columns();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            const DbRow row = notes.at(i).toDb();
            // sent may be shorter than notes: a note without an entry counts as fully sent, so all
            // its columns are updated. An entry that is present but empty is different, as it
            // updates nothing.
            const QStringList given = i < sent.size() ? sent.at(i) : all;
            QStringList updates;
            QVariantList values;
            // All columns are bound, whatever was sent, because the row may be new. The values
            // must follow the order of all, which is also the order of the column list in the
            // INSERT.
            for (const QString &column : all)
                values << row.value(column);
            // The key is left out because it is what the conflict matched on. Names that are not
            // columns of a note are skipped, so none of them reaches the SQL text.
            for (const QString &column : given)
                if (column != QLatin1String("note_ugid") && all.contains(column))
                    updates << column + QStringLiteral(" = excluded.") + column;
            // ON CONFLICT needs a unique constraint on note_ugid, which the table declares in
            // _createNoteTables.
            QString sql = QStringLiteral("INSERT INTO note (") + all.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                + QStringList(all.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(") ON CONFLICT(note_ugid) DO ");
            // An empty SET list would not be valid SQL, so a note with nothing to update leaves
            // its stored row as it is.
            sql += updates.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + updates.join(QStringLiteral(", "));
            DbSql::exec(db, DbSql::utf8(sql), values);
        }
        transaction.commit();
        // Read back after the commit, because the stored row may hold columns that were not sent
        // and so differs from the note passed in. If no row is found, the passed note stands in
        // for it.
        for (const Note &n : notes) {
            SQLite::Statement query(db, "SELECT * FROM note WHERE note_ugid = ? LIMIT 1");
            query.bind(1, DbSql::utf8(n.noteUgid));
            out.append(query.executeStep() ? Note::fromDb(DbSql::row(query)) : n);
        }
        return out;
    };
    co_return co_await run(std::move(job));
}

// Sets each column that toDb() returns, so the note must be complete: an old value in it replaces
// the stored one. A note that is not stored matches no row and is not inserted.
QCoro::Task<> DatabaseService::updateNote(Note note)
{
    auto job = [note](SQLite::Database &db) {
        const DbRow row = note.toDb();
        QStringList assignments;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            assignments << it.key() + QStringLiteral(" = ?");
            values << it.value();
        }
        // Bound last, to match the placeholder in the WHERE clause that follows all the
        // assignments.
        values << note.noteUgid;
        const std::string sql = DbSql::utf8(QStringLiteral("UPDATE note SET ") + assignments.join(QStringLiteral(", "))
                                            + QStringLiteral(" WHERE note_ugid = ?"));
        DbSql::exec(db, sql, values);
    };
    co_await run(std::move(job));
}

// Changes the folder alone, so the caller needs no full note and the other columns keep what they
// hold.
QCoro::Task<> DatabaseService::updateNoteFolderUgid(QString noteUgid, std::optional<QString> folderUgid)
{
    auto job = [=](SQLite::Database &db) {
        DbSql::exec(db, "UPDATE note SET folder_ugid = ? WHERE note_ugid = ?",
                 {RecordFields::Rules::OptionalText::toColumn(folderUgid), noteUgid});
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteNote(QString noteUgid)
{
    auto job = [noteUgid](SQLite::Database &db) {
        // note_file has no foreign key to note, so its rows must be deleted here by hand. The
        // transaction keeps a failure from removing the files while the note stays.
        SQLite::Transaction transaction(db);
        DbSql::exec(db, "DELETE FROM note_file WHERE note_ugid = ?", {noteUgid});
        DbSql::exec(db, "DELETE FROM note WHERE note_ugid = ?", {noteUgid});
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<NoteFolder>> DatabaseService::getNoteFolders()
{
    auto job = [](SQLite::Database &db) { return readAll<NoteFolder>(db, Table::note_folder, "time_created"); };
    co_return co_await runOrEmpty("getNoteFolders", std::move(job));
}

QCoro::Task<> DatabaseService::insertNoteFolders(QList<NoteFolder> folders)
{
    auto job = [folders](SQLite::Database &db) { writeRecords(db, Table::note_folder, folders); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::replaceNoteFolders(QList<NoteFolder> folders)
{
    auto job = [folders](SQLite::Database &db) {
        // The delete and the inserts share one transaction, so a failed write brings the old
        // folders back. An empty list is valid and clears the table.
        SQLite::Transaction transaction(db);
        db.exec("DELETE FROM note_folder");
        if (!folders.isEmpty()) {
            // The writer is used directly because writeRecords would try to begin a second
            // transaction inside this one.
            DbSql::RowWriter writer(db, Table::note_folder, folders.first().toDb().keys());
            for (const NoteFolder &f : folders)
                writer.write(f.toDb());
        }
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteNoteFolder(QString folderUgid)
{
    auto job = [folderUgid](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        DbSql::exec(db, "DELETE FROM note_folder WHERE folder_ugid = ?", {folderUgid});
        // The notes of the folder are kept and end up without a folder. Sharing the transaction,
        // no note is left pointing at a folder that is gone.
        DbSql::exec(db, "UPDATE note SET folder_ugid = NULL WHERE folder_ugid = ?", {folderUgid});
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<NoteFile>> DatabaseService::getNoteFiles(QString noteUgid)
{
    auto job = [noteUgid](SQLite::Database &db) {
        return readAll<NoteFile>(db, Table::note_file, "time_uploaded", "note_ugid = ?", noteUgid);
    };
    co_return co_await runOrEmpty("getNoteFiles", std::move(job));
}

QCoro::Task<> DatabaseService::insertNoteFiles(QList<NoteFile> files)
{
    auto job = [files](SQLite::Database &db) { writeRecords(db, Table::note_file, files); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteNoteFile(QString fileUgid)
{
    auto job = [fileUgid](SQLite::Database &db) { DbSql::exec(db, "DELETE FROM note_file WHERE file_ugid = ?", {fileUgid}); };
    co_await run(std::move(job));
}

// Cloud files and cloud folders.

QCoro::Task<QList<CloudFile>> DatabaseService::getCloudFiles(std::optional<QString> folderUgid, bool rethrowErrors)
{
    // The caller chooses what a failure looks like: with rethrowErrors it gets the exception and
    // can tell a failed read from an empty place, otherwise the failure is logged and the list is
    // empty.
    try {
        auto job = [folderUgid](SQLite::Database &db) {
            if (folderUgid)
                return readAll<CloudFile>(db, Table::cloud_file, "time_uploaded", "folder_ugid = ?", *folderUgid);
            // Here a missing folderUgid means the files of all folders, unlike in
            // reconcileCloudFiles, where it means the top level only.
            return readAll<CloudFile>(db, Table::cloud_file, "time_uploaded");
        };
        co_return co_await run(std::move(job));
    } catch (const std::exception &) {
        if (rethrowErrors)
            throw;
        logReadFailure("getCloudFiles");
        co_return QList<CloudFile>();
    }
}

QCoro::Task<> DatabaseService::insertCloudFiles(QList<CloudFile> files)
{
    // Only writes the given files; rows that the list does not name stay. Removing those is the
    // work of reconcileCloudFiles.
    auto job = [files](SQLite::Database &db) { writeRecords(db, Table::cloud_file, files); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteCloudFile(QString fileUgid)
{
    // Touches the file's row and not the outbox. A delete that has to go together with queue
    // changes belongs in applyDriveChange, which does both in one transaction.
    auto job = [fileUgid](SQLite::Database &db) { DbSql::exec(db, "DELETE FROM cloud_file WHERE file_ugid = ?", {fileUgid}); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::updateCloudFileSize(QString fileUgid, qint64 sizeBytes)
{
    // Leaves the other columns alone, pending_op included. An unknown file matches no row and
    // nothing is added.
    auto job = [=](SQLite::Database &db) {
        DbSql::exec(db, "UPDATE cloud_file SET file_size_bytes = ? WHERE file_ugid = ?", {sizeBytes, fileUgid});
    };
    co_await run(std::move(job));
}

QCoro::Task<QList<FileFolder>> DatabaseService::getFileFolders()
{
    auto job = [](SQLite::Database &db) { return readAll<FileFolder>(db, Table::file_folder, "time_created"); };
    co_return co_await runOrEmpty("getFileFolders", std::move(job));
}

QCoro::Task<> DatabaseService::insertFileFolders(QList<FileFolder> folders)
{
    auto job = [folders](SQLite::Database &db) { writeRecords(db, Table::file_folder, folders); };
    co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::deleteFileFolder(QString folderUgid)
{
    auto job = [folderUgid](SQLite::Database &db) {
        DbSql::exec(db, "DELETE FROM file_folder WHERE folder_ugid = ?", {folderUgid});
        DbSql::exec(db, "UPDATE cloud_file SET folder_ugid = NULL WHERE folder_ugid = ?", {folderUgid});
    };
    co_await run(std::move(job));
}

// Library caches.

QCoro::Task<> DatabaseService::ensureCategoriesTableExists()
{
    // Can be called again at any time, as the tables are created only when they are not there.
    auto job = [](SQLite::Database &db) { _ensureCategoriesTables(db); };
    co_await run(std::move(job));
}

// Replaces the cache of one language: saving "en" removes the old "en" rows and leaves those of
// "de" in place. An empty map therefore leaves that language with no rows.
QCoro::Task<> DatabaseService::saveLibraryCategories(QString languageCode, CategoryMap categories)
{
    const QString now = IsoTime::localNow();
    auto job = [=](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        DbSql::exec(db, "DELETE FROM library_categories WHERE language_code = ?", {languageCode});
        // The values written below are matched by position, so their order must stay that of these
        // column names.
        DbSql::RowWriter writer(db, Table::library_categories,
                                {QStringLiteral("language_code"), QStringLiteral("category_name"),
                                 QStringLiteral("subjects"), QStringLiteral("last_update")},
                                false);
        // Subjects are kept as one JSON list of texts, the form getLibraryCategories insists on
        // when it reads them back.
        for (const auto &[category, subjects] : categories)
            writer.write(QVariantList{languageCode, category, JsonRead::jsonText(QJsonArray::fromStringList(subjects)), now});
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<DatabaseService::CategoryMap> DatabaseService::getLibraryCategories(QString languageCode)
{
    auto job = [languageCode](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT category_name, subjects FROM library_categories WHERE language_code = ?");
        query.bind(1, DbSql::utf8(languageCode));
        CategoryMap out;
        while (query.executeStep()) {
            const QString subjects = DbSql::text(query.getColumn(1));
            // One row with damaged subjects throws and ends the read, so the caller never gets a
            // map that is silently short of a category.
            out.append({DbSql::text(query.getColumn(0)), textList(decodeStored(subjects, "subjects"), "subjects")});
        }
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<> DatabaseService::saveSharedBoxes(QString languageCode, QString category, QString subject, QJsonArray boxes)
{
    const QString now = IsoTime::localNow();
    auto job = [=](SQLite::Database &db) {
        DbSql::RowWriter writer(db, Table::shared_boxes,
                                {QStringLiteral("language_code"), QStringLiteral("category"), QStringLiteral("subject"),
                                 QStringLiteral("box_data"), QStringLiteral("last_update")});
        // The whole list goes into one text column, so a subject has a single row however many
        // boxes it holds.
        writer.write(QVariantList{languageCode, category, subject, JsonRead::jsonText(boxes), now});
    };
    co_await run(std::move(job));
}

// No value means nothing is stored for this language, category and subject. A stored empty list
// comes back as an empty array, so the two cases can be told apart.
QCoro::Task<std::optional<QJsonArray>> DatabaseService::getSharedBoxes(QString languageCode, QString category, QString subject)
{
    auto job = [=](SQLite::Database &db) -> std::optional<QJsonArray> {
        SQLite::Statement query(db, "SELECT box_data FROM shared_boxes WHERE language_code = ? AND category = ? AND subject = ? LIMIT 1");
        query.bind(1, DbSql::utf8(languageCode));
        query.bind(2, DbSql::utf8(category));
        query.bind(3, DbSql::utf8(subject));
        if (!query.executeStep())
            return std::nullopt;
        const QJsonValue value = decodeStored(DbSql::text(query.getColumn(0)), "box_data");
        // Valid JSON may still be an object or a number. Without this check toArray() would turn
        // it into an empty array, which reads as a subject without boxes.
        if (!value.isArray())
            throw StorageException(QStringLiteral("box_data is not a list"));
        return value.toArray();
    };
    co_return co_await run(std::move(job));
}

// App version.

QCoro::Task<> DatabaseService::saveAppVersion(QString version)
{
    const QString now = IsoTime::localNow();
    auto job = [=](SQLite::Database &db) {
        // The table may be absent in the open file, and the DELETE below would then fail.
        _ensureAppVersionTableExists(db);
        SQLite::Transaction transaction(db);
        // Clearing first keeps the table at one row, which is why getAppVersion can read with
        // LIMIT 1 and no order. The transaction keeps the old version if the insert fails.
        db.exec("DELETE FROM app_version");
        DbSql::exec(db, "INSERT INTO app_version (version, last_update) VALUES (?, ?)", {version, now});
        transaction.commit();
    };
    co_await run(std::move(job));
}

QCoro::Task<std::optional<QString>> DatabaseService::getAppVersion()
{
    auto job = [](SQLite::Database &db) -> std::optional<QString> {
        // Creating the table first makes a file without one answer "no version" instead of failing
        // when the query is prepared.
        _ensureAppVersionTableExists(db);
        SQLite::Statement query(db, "SELECT version FROM app_version LIMIT 1");
        if (!query.executeStep())
            return std::nullopt;
        return DbSql::text(query.getColumn(0));
    };
    co_return co_await run(std::move(job));
}

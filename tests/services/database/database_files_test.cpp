/*
 * Checks the tables for cloud files, notes, their folders, the library caches and the app version.
 * Small builders make records with fixed identifiers and times, the service stores them, and the
 * tests read them back to check order, replacement and what a deletion does to related rows.
 * Several tests damage or drop tables with direct SQL to tell apart reads that answer empty from
 * reads that throw. The expected lists and counts rely on a store that is empty when a test
 * starts.
 */
#include "services/database.h"

#include "services/store_test_kit.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

// The texts carry no zone, so Qt reads them as local time; stored and expected times go through
// the same conversion.
QDateTime at(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

// Builds a file of 100 bytes. A folder of nullopt means the file lies at the top level.
CloudFile file(const QString &id, const std::optional<QString> &folder, const QString &uploaded)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = id + ".pdf";
    f.fileSizeBytes = 100;
    f.folderUgid = folder;
    f.timeUploaded = at(uploaded);
    return f;
}

FileFolder folder(const QString &id, const std::optional<QString> &parent, const QString &created)
{
    FileFolder f;
    f.folderUgid = id;
    f.folderName = "Folder " + id;
    f.parentFolderUgid = parent;
    f.timeCreated = at(created);
    return f;
}

Note note(const QString &id, const QString &created, const std::optional<QString> &folderUgid = std::nullopt)
{
    Note n;
    n.noteUgid = id;
    n.title = "Note " + id;
    n.timeCreated = at(created);
    n.folderUgid = folderUgid;
    return n;
}

NoteFile noteFile(const QString &id, const QString &noteUgid, const QString &uploaded)
{
    NoteFile f;
    f.fileUgid = id;
    f.noteUgid = noteUgid;
    f.timeUploaded = at(uploaded);
    return f;
}

// Keeps the order of the list, so one comparison checks both which files came back and how they
// were sorted.
QStringList ids(const QList<CloudFile> &files)
{
    QStringList out;
    for (const CloudFile &f : files)
        out << f.fileUgid;
    return out;
}

TEST(FileTablesTest, CloudFilesByFolderNewestFirst)
{
    runTask(db().insertCloudFiles({file("top", std::nullopt, "2025-01-03T00:00:00"),
                                   file("a1", "A", "2025-01-01T00:00:00"), file("a2", "A", "2025-01-05T00:00:00"),
                                   file("b1", "B", "2025-01-04T00:00:00")}));
    // Without a folder the read covers all folders, not just the top level: the dates 5, 4, 3 and
    // 1 January give a2, b1, top, a1.
    EXPECT_EQ(ids(runTask(db().getCloudFiles())), (QStringList{"a2", "b1", "top", "a1"}));
    EXPECT_EQ(ids(runTask(db().getCloudFiles(QStringLiteral("A")))), (QStringList{"a2", "a1"}));
    EXPECT_TRUE(runTask(db().getCloudFiles(QStringLiteral("none"))).isEmpty());

    // Insert-or-replace by identifier keeps one row with the new values.
    CloudFile renamed = file("a1", "A", "2025-01-01T00:00:00");
    renamed.originalFilename = "renamed.pdf";
    renamed.pendingOp = "rename";
    runTask(db().insertCloudFiles({renamed}));
    // Changes the size alone, from 100 to 4096; the new name, the pending operation and the upload
    // time must survive it.
    runTask(db().updateCloudFileSize("a1", 4096));
    const QList<CloudFile> a = runTask(db().getCloudFiles(QStringLiteral("A")));
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.at(1).originalFilename, "renamed.pdf");
    EXPECT_EQ(a.at(1).pendingOp, std::optional<QString>("rename"));
    EXPECT_EQ(a.at(1).fileSizeBytes, 4096);
    EXPECT_EQ(a.at(1).timeUploaded, at("2025-01-01T00:00:00"));

    runTask(db().deleteCloudFile("a1"));
    EXPECT_EQ(ids(runTask(db().getCloudFiles(QStringLiteral("A")))), QStringList{"a2"});
}

TEST(FileTablesTest, DeletingACloudFolderMovesItsFilesToTheTop)
{
    runTask(db().insertFileFolders({folder("A", std::nullopt, "2025-01-01T00:00:00"),
                                    folder("A1", "A", "2025-01-02T00:00:00")}));
    runTask(db().insertCloudFiles({file("f1", "A", "2025-01-01T00:00:00"), file("f2", "A1", "2025-01-01T00:00:00")}));
    // f1 lies directly in A and moves to the top. f2 lies in the sub-folder A1 and stays there,
    // although A1's parent no longer exists.
    runTask(db().deleteFileFolder("A"));

    const QList<FileFolder> folders = runTask(db().getFileFolders());
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first().parentFolderUgid, std::optional<QString>("A")); // sub-folders are not touched
    for (const CloudFile &f : runTask(db().getCloudFiles()))
        EXPECT_EQ(f.folderUgid, f.fileUgid == "f1" ? std::nullopt : std::optional<QString>("A1"));
}

TEST(FileTablesTest, UnreadableCloudRowFailsTheReadOnlyWhenAsked)
{
    runTask(db().insertCloudFiles({file("f1", std::nullopt, "2025-01-01T00:00:00")}));
    // SQLite keeps a text that can't be turned into a number even in an integer column, so the row
    // is stored but can't be read as a file.
    exec("UPDATE cloud_file SET file_size_bytes = 'big'");
    DiagCapture log;
    EXPECT_TRUE(runTask(db().getCloudFiles()).isEmpty());
    EXPECT_TRUE(log.contains("[DB] getCloudFiles failed: Column file_size_bytes does not hold an integer"));
    // With true as the second argument the same bad row throws instead of giving an empty list.
    EXPECT_THROW(runTask(db().getCloudFiles(std::nullopt, true)), StorageException);
}

TEST(FileTablesTest, MissingTablesReadAsEmpty)
{
    for (const char *table : {"note", "note_file", "note_folder", "cloud_file", "file_folder"})
        exec(QStringLiteral("DROP TABLE %1").arg(table));
    EXPECT_TRUE(runTask(db().getNotes()).isEmpty());
    EXPECT_TRUE(runTask(db().getNoteFiles("n1")).isEmpty());
    EXPECT_TRUE(runTask(db().getNoteFolders()).isEmpty());
    // Even the strict read accepts a missing table as empty; it throws for a row it can't read.
    EXPECT_TRUE(runTask(db().getCloudFiles(std::nullopt, true)).isEmpty());
    EXPECT_TRUE(runTask(db().getFileFolders()).isEmpty());
    EXPECT_FALSE(runTask(db().getNote("n1")).has_value());
}

TEST(FileTablesTest, NotesTheirFilesAndFolders)
{
    // n3 is the newest and has no folder, so it must come first in the list and can be moved into
    // F later.
    runTask(db().insertNotes({note("n1", "2025-01-01T00:00:00", "F"), note("n2", "2025-02-01T00:00:00", "F"),
                              note("n3", "2025-03-01T00:00:00")}));
    runTask(db().insertNoteFiles({noteFile("x1", "n1", "2025-01-01T00:00:00"), noteFile("x2", "n1", "2025-01-02T00:00:00"),
                                  noteFile("y1", "n2", "2025-01-01T00:00:00")}));
    NoteFolder f;
    f.folderUgid = "F";
    f.folderName = "Biology";
    f.notesCount = 2;
    runTask(db().insertNoteFolders({f}));

    const QList<Note> notes = runTask(db().getNotes());
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes.first().noteUgid, "n3");
    const QList<NoteFile> files = runTask(db().getNoteFiles("n1"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.first().fileUgid, "x2");

    Note changed = note("n1", "2025-01-01T00:00:00", "F");
    changed.title = "Cells";
    changed.status = "completed";
    changed.studyGuide = "# Guide";
    runTask(db().updateNote(changed));
    const std::optional<Note> n1 = runTask(db().getNote("n1"));
    ASSERT_TRUE(n1.has_value());
    EXPECT_EQ(n1->title, "Cells");
    EXPECT_EQ(n1->studyGuide, std::optional<QString>("# Guide"));
    EXPECT_FALSE(runTask(db().getNote("none")).has_value());

    // Puts n3 into F as well, so that deleting the folder has to clear the folder of all three
    // notes and not lose any of them.
    runTask(db().updateNoteFolderUgid("n3", QStringLiteral("F")));
    runTask(db().deleteNoteFolder("F"));
    EXPECT_TRUE(runTask(db().getNoteFolders()).isEmpty());
    const QList<Note> unfiled = runTask(db().getNotes());
    EXPECT_EQ(unfiled.size(), 3);
    for (const Note &n : unfiled)
        EXPECT_FALSE(n.folderUgid.has_value());

    // Deleting a note removes its files x1 and x2, while y1 belongs to n2 and stays.
    runTask(db().deleteNote("n1"));
    EXPECT_TRUE(runTask(db().getNoteFiles("n1")).isEmpty());
    EXPECT_EQ(runTask(db().getNoteFiles("n2")).size(), 1);
    runTask(db().deleteNoteFile("y1"));
    EXPECT_TRUE(runTask(db().getNoteFiles("n2")).isEmpty());
    EXPECT_EQ(runTask(db().getNotes()).size(), 2);
}

TEST(FileTablesTest, LibraryCachesPerLanguageAndSubject)
{
    FakeClock clock;
    runTask(db().saveLibraryCategories("en", {{"Science", {"Biology", "Physics"}}, {"Arts", {}}}));
    runTask(db().saveLibraryCategories("fa", {{"Science", {"Biology"}}}));
    // A save replaces the whole set of its language: Science and Arts are gone from "en", and "fa"
    // keeps its single category. The new categories come back in the order they were given.
    runTask(db().saveLibraryCategories("en", {{"Languages", {"French"}}, {"Maths", {"Algebra"}}}));
    const DatabaseService::CategoryMap en = runTask(db().getLibraryCategories("en"));
    ASSERT_EQ(en.size(), 2);
    EXPECT_EQ(en.at(0), (std::pair<QString, QStringList>{"Languages", {"French"}}));
    EXPECT_EQ(runTask(db().getLibraryCategories("fa")).size(), 1);
    EXPECT_EQ(query("SELECT last_update FROM library_categories LIMIT 1").first().first().toString(),
              "2026-03-02T09:00:00.000");
    // An empty map clears the language.
    runTask(db().saveLibraryCategories("fa", {}));
    EXPECT_TRUE(runTask(db().getLibraryCategories("fa")).isEmpty());
    // Valid JSON, but its entry is a number and not a text. The read throws here rather than
    // giving an empty list.
    exec("UPDATE library_categories SET subjects = '[1]'");
    EXPECT_THROW(runTask(db().getLibraryCategories("en")), StorageException);

    const QJsonArray first{QJsonObject{{"box_title", "A"}}};
    const QJsonArray second{QJsonObject{{"box_title", "B"}}, QJsonObject{{"box_title", "C"}}};
    runTask(db().saveSharedBoxes("en", "Science", "Biology", first));
    runTask(db().saveSharedBoxes("en", "Science", "Biology", second));
    runTask(db().saveSharedBoxes("en", "Science", "Physics", first));
    // Language, category and subject together name one entry, so the second Biology save replaced
    // the first; with Physics that makes two rows.
    EXPECT_EQ(count("shared_boxes"), 2);
    EXPECT_EQ(runTask(db().getSharedBoxes("en", "Science", "Biology")), std::optional<QJsonArray>(second));
    EXPECT_FALSE(runTask(db().getSharedBoxes("en", "Science", "Chemistry")).has_value());
    // An object where a list belongs counts as damaged and throws, while a subject that was never
    // saved reads as nullopt.
    exec("UPDATE shared_boxes SET box_data = '{}'");
    EXPECT_THROW(runTask(db().getSharedBoxes("en", "Science", "Biology")), StorageException);
}

TEST(FileTablesTest, AppVersionKeepsOneRowAndCreatesItsTable)
{
    // Reading without the table gives no version, and the first save has to create the table
    // before it can store one.
    exec("DROP TABLE app_version");
    EXPECT_FALSE(runTask(db().getAppVersion()).has_value());
    runTask(db().saveAppVersion("1.0.0"));
    runTask(db().saveAppVersion("1.1.0"));
    EXPECT_EQ(runTask(db().getAppVersion()), std::optional<QString>("1.1.0"));
    EXPECT_EQ(count("app_version"), 1);
}

} // namespace

namespace {

TEST(FileTablesTest, IdentifiersThatLookLikeSqlAreOnlyValues)
{
    // Pasted between quotes in a WHERE clause, this would read 'x' OR '1'='1', which is true for
    // every row. Handled as a value, it matches only rows with exactly this identifier.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    runTask(db().saveBoxes({QJsonObject{{"id", 1}, {"box_ugid", "keep"}}, QJsonObject{{"id", 2}, {"box_ugid", hostile}}}));
    runTask(db().saveCards("keep", {QJsonObject{{"card_ugid", "k1"}}}));
    runTask(db().saveCards(hostile, {QJsonObject{{"card_ugid", hostile}}}));
    runTask(db().insertCloudFiles({file("keep", std::nullopt, "2025-01-01T00:00:00"),
                                   file(hostile, std::nullopt, "2025-01-01T00:00:00")}));
    runTask(db().saveLibraryCategories("en", {{"Science", {"Biology"}}}));

    EXPECT_EQ(runTask(db().getCardsForBox(hostile)).size(), 1);
    runTask(db().deleteBox(hostile));
    runTask(db().deleteCloudFile(hostile));
    // No note file or library language is stored under this identifier, so these two calls must
    // change nothing.
    runTask(db().deleteNoteFile(hostile));
    runTask(db().saveLibraryCategories(hostile, {}));

    // One row left in each place shows that the deletions took the matching rows alone; a
    // condition true for every row would have emptied the tables.
    EXPECT_EQ(count("box"), 1);
    EXPECT_EQ(runTask(db().getCardsForBox("keep")).size(), 1);
    EXPECT_EQ(ids(runTask(db().getCloudFiles())), QStringList{"keep"});
    EXPECT_EQ(runTask(db().getLibraryCategories("en")).size(), 1);
}

} // namespace

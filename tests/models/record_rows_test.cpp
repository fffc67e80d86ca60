/*
 * Checks the edges of reading and writing record rows: empty rows, times in several notations,
 * sizes of the wrong type, and numbers sent by a server. Most checks build a row or a JSON object
 * with just the fields in question, read it into a record, and look at single fields. Times also
 * go back through toDb and are read again, so the written form is covered along with the accepted
 * ones. No database is opened; a row is a plain map in memory.
 */
#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "models/note.h"
#include "models/note_file.h"
#include "models/note_folder.h"
#include "models/storage_exception.h"

#include <QJsonArray>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(RecordRowsTest, NullColumnsReadAsTheirDefaults)
{
    // Looking up a column in an empty row gives an invalid QVariant, the same as a NULL, so this
    // one row covers every column at once.
    const DbRow empty;
    const CloudFile file = CloudFile::fromDb(empty);
    EXPECT_EQ(file.fileUgid, "");
    EXPECT_EQ(file.fileSizeBytes, 0);
    EXPECT_FALSE(file.timeUploaded.has_value());
    EXPECT_FALSE(file.folderUgid.has_value());
    EXPECT_FALSE(file.pendingOp.has_value());

    const FileFolder folder = FileFolder::fromDb(empty);
    EXPECT_EQ(folder.folderColor, "#6366f1");
    EXPECT_EQ(folder.filesCount, 0);

    const Note note = Note::fromDb(empty);
    EXPECT_EQ(note.status, "pending");
    EXPECT_EQ(note.outputLanguage, "en");
    EXPECT_EQ(note.guideLength, "full_review");
    EXPECT_FALSE(note.noteTheme.has_value());

    EXPECT_EQ(NoteFolder::fromDb(empty).folderColor, "#6366f1");
    EXPECT_EQ(NoteFile::fromDb(empty).fileSizeBytes, 0);
}

TEST(RecordRowsTest, TimesSurviveTheRoundTripAndBadTimesReadAsNone)
{
    struct Case {
        QString stored;
        std::optional<QDateTime> read;
    };
    // A time without a zone is taken as local time, and digits past the milliseconds are dropped,
    // so .123456 reads as .123. QDateTime compares instants, so 10:20:30+02:00 equals 08:20:30 UTC
    // whatever zone the record keeps.
    const QList<Case> cases{
        {"2025-04-01T10:20:30.123Z", QDateTime(QDate(2025, 4, 1), QTime(10, 20, 30, 123), QTimeZone::utc())},
        {"2025-04-01T10:20:30.123456", QDateTime(QDate(2025, 4, 1), QTime(10, 20, 30, 123))},
        {"2025-04-01 10:20:30", QDateTime(QDate(2025, 4, 1), QTime(10, 20, 30))},
        {"2025-04-01T10:20:30+02:00", QDateTime(QDate(2025, 4, 1), QTime(10, 20, 30), QTimeZone(7200))},
        {"yesterday", std::nullopt},
        {"2025-13-01T00:00:00", std::nullopt},
    };
    for (const Case &c : cases) {
        const CloudFile f = CloudFile::fromDb({{"time_uploaded", c.stored}});
        EXPECT_EQ(f.timeUploaded, c.read) << c.stored.toStdString();
        if (c.read) {
            const CloudFile again = CloudFile::fromDb(f.toDb());
            EXPECT_EQ(again.timeUploaded, c.read) << c.stored.toStdString();
        }
    }
}

TEST(RecordRowsTest, RowsNeverCarryTheLocalRowNumber)
{
    // contains() is used because an id written as NULL would still be in the row, and a check for
    // null would let it pass.
    EXPECT_FALSE(CloudFile{}.toDb().contains("id"));
    EXPECT_FALSE(FileFolder{}.toDb().contains("id"));
    EXPECT_FALSE(Note{}.toDb().contains("id"));
    EXPECT_FALSE(NoteFile{}.toDb().contains("id"));
    EXPECT_TRUE(CloudFile{}.toDb().value("pending_op").isNull());
    EXPECT_TRUE(CloudFile{}.toDb().value("time_uploaded").isNull());
}

TEST(RecordRowsTest, ASizeThatIsNotAnIntegerFailsTheRead)
{
    EXPECT_THROW(CloudFile::fromDb({{"file_size_bytes", QString("big")}}), StorageException);
    // The same 12.5 in a server object reads as 0; in a stored column it throws.
    EXPECT_THROW(CloudFile::fromDb({{"file_size_bytes", 12.5}}), StorageException);
    EXPECT_EQ(CloudFile::fromDb({{"file_size_bytes", qlonglong(12)}}).fileSizeBytes, 12);
}

TEST(RecordRowsTest, ServerNumbersReadAsTheirFullText)
{
    struct Case {
        QJsonValue sent;
        QString name;  // read as a text field
        qint64 size;   // read as a whole number
    };
    // Each value is sent both as a name and as a size. Fractions must keep all their digits as
    // text, so 1234567.5 may not be shortened to six significant digits, and they give 0 as a
    // size.
    const QList<Case> cases{
        {4096, "4096", 4096},
        {"4096", "4096", 4096},
        {3.14159265, "3.14159265", 0},
        {1234567.5, "1234567.5", 0},
        {-12, "-12", -12},
        {1e20, "1e+20", 0},
        {true, "true", 0},
        {QJsonArray{1}, "", 0},
        {QJsonValue(QJsonValue::Null), "", 0},
    };
    for (const Case &c : cases) {
        const CloudFile f = CloudFile::fromJson({{"original_filename", c.sent}, {"file_size_bytes", c.sent}});
        EXPECT_EQ(f.originalFilename, c.name) << c.name.toStdString();
        EXPECT_EQ(f.fileSizeBytes, c.size) << c.name.toStdString();
    }
    // 2^53 must come through exactly, without passing through a 32-bit integer on the way.
    EXPECT_EQ(FileFolder::fromJson({{"files_count", 9007199254740992.0}}).filesCount, 9007199254740992LL);
}

} // namespace

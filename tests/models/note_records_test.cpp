/*
 * Builds notes, note files, note folders and study guides from small JSON texts or by hand, and
 * checks what their readers, writers and copy methods give back. Server text goes through json()
 * into a record's fromJson; where storage matters, the record goes on through toDb and fromDb and
 * is compared with the one it came from. Rules with many inputs run from tables of cases, and each
 * failure names the input it came from. The tests share no state, so their order does not matter.
 */
#include "features/notebooks/study_guide.h"
#include "models/note.h"
#include "models/note_file.h"
#include "models/note_folder.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse, or is not an object, gives an empty object and no error. A slip in one
// of the literals below therefore shows up as fields with default values, not as a parse failure.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(NoteRecords, ANoteReadsItsServerObjectWithTheDefaultsForWhatIsMissing)
{
    const Note bare = Note::fromJson(json(R"({"note_ugid":"n1"})"));
    EXPECT_EQ(bare.noteUgid, "n1");
    EXPECT_EQ(bare.title, "");
    EXPECT_EQ(bare.status, "pending");
    EXPECT_EQ(bare.outputLanguage, "en");
    EXPECT_EQ(bare.guideLength, "full_review");
    // The optionals are joined with ||, so a failure here says that one of them was set but not
    // which one.
    EXPECT_FALSE(bare.noteTheme || bare.folderUgid || bare.iconUrl || bare.studyGuide || bare.errorMessage
                 || bare.timeCreated || bare.timeUpdated);

    // An id sent as a number is taken as its decimal text, so 17 and "17" name the same note.
    EXPECT_EQ(Note::fromJson(json(R"({"note_ugid":17})")).noteUgid, "17");

    // A guide sent as an object is kept as its JSON text, which the guide reader takes.
    const Note withObject = Note::fromJson(json(R"({"note_ugid":"n2","study_guide":{"title":"T","sections":[]}})"));
    // ASSERT ends the test here when the guide is absent, because the next line dereferences the
    // optional.
    ASSERT_TRUE(withObject.studyGuide);
    EXPECT_EQ(StudyGuide::fromJsonString(*withObject.studyGuide).title, "T");

    const Note full = Note::fromJson(json(
        R"({"note_ugid":"n3","title":"Cells","status":"complete","note_theme":"biology","output_language":"fa",
            "guide_length":"treemap","folder_ugid":"f1","time_created":"2026-02-01 08:30:00","time_updated":"not a time"})"));
    EXPECT_EQ(full.noteTheme, "biology");
    EXPECT_EQ(full.folderUgid, "f1");
    ASSERT_TRUE(full.timeCreated);
    EXPECT_EQ(full.timeCreated->time().hour(), 8);
    // A time that cannot be read becomes no value; the rest of the note is still taken.
    EXPECT_FALSE(full.timeUpdated);
}

TEST(NoteRecords, StatusesSortIntoDoneErrorAndProcessing)
{
    struct Case {
        const char *status;
        bool done, error, processing;
    };
    // "archived" stands for a status the code does not know. All three answers are false for it,
    // so "neither done nor error" does not mean that the note is processing.
    const Case cases[] = {{"pending", false, false, true},  {"processing", false, false, true},
                          {"complete", true, false, false}, {"done", true, false, false},
                          {"error", false, true, false},    {"archived", false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        Note n;
        n.status = QString::fromLatin1(c.status);
        EXPECT_EQ(n.isDone(), c.done);
        EXPECT_EQ(n.isError(), c.error);
        EXPECT_EQ(n.isProcessing(), c.processing);
    }
}

TEST(NoteRecords, ANoteSurvivesItsRowAndCopiesChangeOnlyWhatTheyAreGiven)
{
    const Note n = Note::fromJson(json(
        R"({"note_ugid":"n1","title":"Cells","status":"done","folder_ugid":"f1","study_guide":"{}","time_created":"2026-02-01T08:30:00.000Z"})"));
    const DbRow row = n.toDb();
    // The count pins the set of columns, so a field added to the note's row must be counted here
    // too.
    EXPECT_EQ(row.size(), 12);
    EXPECT_FALSE(row.value("note_theme").isValid()) << "an absent value is written as NULL";
    EXPECT_EQ(Note::fromDb(row), n);

    EXPECT_EQ(n.copyWith(), n);
    // nullopt leaves the title as it was, while QString() counts as a value that was given. The
    // folder therefore ends up as an optional holding empty text, which is not the same as an
    // optional holding nothing.
    const Note ungrouped = n.copyWith(std::nullopt, QString());
    EXPECT_EQ(ungrouped.folderUgid, QString());
    EXPECT_EQ(ungrouped.title, "Cells");
    EXPECT_EQ(n.copyWith(QStringLiteral("Tissues")).title, "Tissues");
}

TEST(NoteRecords, AFileSizeReadsOnlyAsAnIntegerAndShowsInItsUnit)
{
    // A size is taken whole or not at all: 2048.5 is not cut to 2048, and "2 KB" does not read as
    // 2. Spaces around the text are ignored and a 0x prefix is understood, so " 0x800 " gives 8 *
    // 256 = 2048.
    const struct {
        const char *json;
        qint64 size;
    } sizes[] = {
        {R"({"file_size_bytes":"2048"})", 2048}, {R"({"file_size_bytes":2048})", 2048},
        {R"({"file_size_bytes":" 0x800 "})", 2048}, {R"({"file_size_bytes":2048.5})", 0},
        {R"({"file_size_bytes":"2 KB"})", 0},    {R"({})", 0},
    };
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(NoteFile::fromJson(json(c.json)).fileSizeBytes, c.size);
    }

    // The unit is chosen from the byte count before rounding. 1048575 is one byte short of a
    // megabyte, so it stays in KB, and 1023.999 rounds to "1024 KB". Megabytes keep one decimal:
    // 1572864 / 1048576 = 1.5. A size of 0 shows as empty text.
    const struct {
        qint64 bytes;
        const char *shown;
    } shown[] = {{0, ""},           {512, "512 B"},       {1023, "1023 B"},       {1024, "1 KB"},
                 {2048, "2 KB"},    {1048575, "1024 KB"}, {1048576, "1.0 MB"},    {1572864, "1.5 MB"}};
    for (const auto &c : shown) {
        NoteFile f;
        f.fileSizeBytes = c.bytes;
        EXPECT_EQ(f.fileSizeFormatted(), QString::fromLatin1(c.shown)) << c.bytes;
    }

    NoteFile f = NoteFile::fromJson(json(R"({"file_ugid":"f1","note_ugid":"n1","file_size_bytes":7,"time_uploaded":"2026-02-01"})"));
    EXPECT_EQ(NoteFile::fromDb(f.toDb()), f);
    EXPECT_EQ(f.toDb().size(), 7);
}

TEST(NoteRecords, AFolderColourIsReadFromItsHexDigitsElseIndigo)
{
    // Eight digits are read with alpha first, and six get the alpha FF. Three digits are not
    // doubled as in CSS: "#fff" is the plain number 0xFFF, which leaves alpha and red at 0. Text
    // with other characters, or none, gives the default colour.
    const struct {
        const char *text;
        QRgb argb;
    } cases[] = {{"#22c55e", 0xFF22C55E}, {"#8022c55e", 0x8022C55E}, {"22c55e", 0xFF22C55E},
                 {"#zzz", 0xFF6366F1},    {"#fff", 0x00000FFF},      {"", 0xFF6366F1}};
    for (const auto &c : cases) {
        NoteFolder f;
        f.folderColor = QString::fromLatin1(c.text);
        EXPECT_EQ(f.color().rgba(), c.argb) << c.text;
    }

    const NoteFolder read = NoteFolder::fromJson(json(R"({"folder_ugid":"f1","folder_name":"Bio","notes_count":"4"})"));
    EXPECT_EQ(read.folderColor, "#6366f1");
    EXPECT_EQ(read.notesCount, 4);
    const NoteFolder renamed = read.copyWith(QStringLiteral("Biology"), QStringLiteral("#22c55e"));
    EXPECT_EQ(renamed.folderUgid, "f1");
    EXPECT_EQ(renamed.notesCount, 4);
    EXPECT_EQ(renamed.folderName, "Biology");
    EXPECT_EQ(NoteFolder::fromDb(renamed.toDb()), renamed);
}

TEST(NoteRecords, AGuideReadsLeniently)
{
    // Missing or null sections still leave a guide with its title. Sections of the wrong type, or
    // a single entry that is not an object, discard the whole guide, which is why the "Bad" rows
    // expect an empty title as well.
    const struct {
        const char *text;
        const char *title;
        qsizetype sections;
    } cases[] = {
        {R"({"title":"Only a title"})", "Only a title", 0},
        {R"({"title":"Null","sections":null})", "Null", 0},
        {R"([{"title":"x"}])", "", 0},
        {"not json", "", 0},
        {R"({"title":"Bad","sections":"many"})", "", 0},
        {R"({"title":"Bad","sections":[{"title":"a"},7]})", "", 0},
        {R"({"title":5,"sections":[{"title":"a"},{"title":"b"}]})", "5", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const StudyGuide g = StudyGuide::fromJsonString(QString::fromUtf8(c.text));
        EXPECT_EQ(g.title, QString::fromUtf8(c.title));
        EXPECT_EQ(g.sections.size(), c.sections);
    }

    const StudyGuide g = StudyGuide::fromJsonString(QStringLiteral(
        R"({"sections":[{"title":"a","difficulty":"3"},{"title":"b","difficulty":"hard"},{"title":"c","question":"Why?","difficulty":2}]})"));
    ASSERT_EQ(g.sections.size(), 3);
    EXPECT_EQ(g.sections[0].difficulty, 3);
    // A difficulty that is not a number is dropped on its own; the section around it stays in the
    // list.
    EXPECT_FALSE(g.sections[1].difficulty);
    EXPECT_EQ(g.sections[2].question, "Why?");
}

TEST(NoteRecords, AGuideWritesItsKeysInOrderAndOnlyThoseItHas)
{
    StudyGuide g;
    g.title = QStringLiteral("Cells \"and\" more");
    GuideSection plain;
    plain.title = QStringLiteral("Intro");
    plain.content = QStringLiteral("$$x$$\nline");
    GuideSection asked = plain;
    asked.question = QStringLiteral("Why?");
    asked.difficulty = 2;
    g.sections = {plain, asked};

    const QString text = g.toJsonString();
    // The text itself is compared, since parsing both sides into QJsonObject would sort the keys
    // and hide a change of order. The first section has no question or difficulty, so neither key
    // may appear for it.
    EXPECT_EQ(text, QStringLiteral(R"({"title":"Cells \"and\" more","sections":[{"title":"Intro","content":"$$x$$\nline"},)"
                                   R"({"title":"Intro","question":"Why?","content":"$$x$$\nline","difficulty":2}]})"));
    EXPECT_EQ(StudyGuide::fromJsonString(text), g);
    EXPECT_EQ(plain.copyWith(QStringLiteral("new")).title, "Intro");
}

} // namespace

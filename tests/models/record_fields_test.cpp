// The one mapping of records: each rule on JSON and on stored values, missing fields, and
// every record through its row and back.
#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "models/json_read.h"
#include "models/note.h"
#include "models/note_file.h"
#include "models/note_folder.h"
#include "models/record_fields.h"
#include "services/database/deck_rows.h"
#include "models/storage_exception.h"
#include "services/test_sync/test_action.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace RecordFields;

// QJsonObject::value() returns Undefined for a key that is not there, so this value plays the part
// of a field the server left out, as distinct from one it sent as null.
const QJsonValue kMissing(QJsonValue::Undefined);

// Makes "no value" a visible text, so that the tables can tell it from an optional that holds an
// empty string.
QString shown(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("<none>");
}

// What each JSON rule makes of one value the server sent.
TEST(RecordFieldsTest, EveryJsonRuleReadsNumbersByTheIntegralRuleAndInFull)
{
    struct Case {
        QJsonValue sent;
        QString text;         // Text, over the default "dflt"
        QString textOrJson;   // TextOrJson, over the default "dflt"
        QString optional;     // OptionalText
        qint64 integer;       // Integer and LenientInteger alike
    };
    // Integers must be whole and fit in 64 bits: 12.0 gives 12, while 12.5 and 1e20 give 0. Text
    // is stricter about its form, so "12.0" gives 0 although the number 12.0 does not. The literal
    // 9007199254740993.0 is 2^53 + 1, which a double cannot hold; it is already 9007199254740992
    // before any rule sees it. Arrays and objects count as missing for Text, but TextOrJson keeps
    // their compact JSON.
    const Case cases[] = {
        {4096, "4096", "4096", "4096", 4096},
        {12.0, "12", "12", "12", 12},
        {-12, "-12", "-12", "-12", -12},
        {12.5, "12.5", "12.5", "12.5", 0},
        {0.1, "0.1", "0.1", "0.1", 0},
        {9007199254740993.0, "9007199254740992", "9007199254740992", "9007199254740992", 9007199254740992LL},
        {1e20, "1e+20", "1e+20", "1e+20", 0},
        {"4096", "4096", "4096", "4096", 4096},
        {" 12", " 12", " 12", " 12", 12},
        {"12.0", "12.0", "12.0", "12.0", 0},
        {"", "", "", "", 0},
        {true, "true", "true", "true", 0},
        {QJsonArray{1, "a"}, "dflt", "[1,\"a\"]", "<none>", 0},
        {QJsonObject{{"a", 1}}, "dflt", "{\"a\":1}", "<none>", 0},
        {QJsonValue(QJsonValue::Null), "dflt", "dflt", "<none>", 0},
        {kMissing, "dflt", "dflt", "<none>", 0},
    };
    for (const Case &c : cases) {
        // A JSON document holds only an array or an object at its top, so the value is wrapped in
        // an array to be printed.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.sent}).toJson(QJsonDocument::Compact).toStdString());
        QString text = QStringLiteral("dflt");
        Rules::Text::fromJson(text, c.sent);
        EXPECT_EQ(text, c.text);
        QString textOrJson = QStringLiteral("dflt");
        Rules::TextOrJson::fromJson(textOrJson, c.sent);
        EXPECT_EQ(textOrJson, c.textOrJson);
        std::optional<QString> optional = QStringLiteral("dflt");
        Rules::OptionalText::fromJson(optional, c.sent);
        EXPECT_EQ(shown(optional), c.optional);
        // Starting from -1 shows that unreadable input writes 0 and does not leave the old number
        // in place.
        qint64 integer = -1;
        Rules::Integer::fromJson(integer, c.sent);
        EXPECT_EQ(integer, c.integer);
        // The deck parser runs over the same table, so it cannot drift from the Integer rule
        // without a failure here.
        EXPECT_EQ(DeckRows::_safeParseInt(c.sent), c.integer);
    }
}

// What each column rule makes of one stored value: its text form, or "fails".
TEST(RecordFieldsTest, EachColumnRuleToleratesOrRefusesWrongTypesAsItSays)
{
    using Read = std::function<QString(const QVariant &)>;
    // Wraps a reader so that a refusal becomes the text "fails". Only StorageException is caught;
    // another exception type leaves the loop and fails the test. The reader is copied into the
    // returned function, since the parameter is gone by the time that function is called.
    const auto rule = [](auto reader) -> Read {
        return [reader](const QVariant &stored) -> QString {
            try {
                return reader(stored);
            } catch (const StorageException &) {
                return QStringLiteral("fails");
            }
        };
    };
    // The readers below capture this by reference, so it has to be declared before them and live
    // as long as the map does.
    const Where where{QLatin1String("t"), QLatin1String("c")};
    // The starting values are chosen to differ from what a NULL should give: -1 for the integers
    // and true for the flag. A result of 0 can then come only from the rule itself. The text rule
    // starts at "dflt" because there NULL must leave the old value alone.
    const QMap<QString, Read> rules{
        {"text", rule([&](const QVariant &v) { QString s = "dflt"; Rules::Text::fromColumn(s, v, where); return s; })},
        {"requiredText", rule([&](const QVariant &v) { QString s; Rules::RequiredText::fromColumn(s, v, where); return s; })},
        {"strictOptionalText", rule([&](const QVariant &v) {
             std::optional<QString> s;
             Rules::StrictOptionalText::fromColumn(s, v, where);
             return shown(s);
         })},
        {"integer", rule([&](const QVariant &v) { qint64 n = -1; Rules::Integer::fromColumn(n, v, where); return QString::number(n); })},
        {"requiredInteger", rule([&](const QVariant &v) {
             qint64 n = -1;
             Rules::RequiredInteger::fromColumn(n, v, where);
             return QString::number(n);
         })},
        {"lenientInteger", rule([&](const QVariant &v) { return QString::number(DeckRows::_safeParseInt(v)); })},
        {"storedInteger", rule([&](const QVariant &v) {
             qint64 n = -1;
             Rules::StoredInteger<>::fromColumn(n, v, where);
             return QString::number(n);
         })},
        {"flag", rule([&](const QVariant &v) { bool b = true; Rules::Flag::fromColumn(b, v, where); return QString(b ? "1" : "0"); })},
    };
    struct Case {
        const char *rule;
        QVariant stored;
        QString read;
    };
    // An invalid QVariant stands for a NULL column.
    const QVariant null;
    // Integer refuses 7.0 and the text "7", although both look like 7, and takes NULL as 0;
    // RequiredInteger refuses NULL too. StoredInteger accepts the text "7" and turns "x" into 0
    // without throwing. The lenient parser also takes 7.0, but gives 0 for 7.5 and "7x". A flag is
    // set only by the integer 1: neither 2 nor the text "1" counts.
    const Case cases[] = {
        {"text", null, "dflt"}, {"text", qlonglong(7), "7"}, {"text", QString("x"), "x"},
        {"requiredText", null, "fails"}, {"requiredText", qlonglong(7), "fails"}, {"requiredText", QString(""), ""},
        {"strictOptionalText", null, "<none>"}, {"strictOptionalText", QString("p"), "p"},
        {"strictOptionalText", qlonglong(7), "fails"},
        {"integer", null, "0"}, {"integer", qlonglong(7), "7"}, {"integer", 7.0, "fails"},
        {"integer", QString("7"), "fails"},
        {"requiredInteger", null, "fails"}, {"requiredInteger", qlonglong(7), "7"},
        {"requiredInteger", QString("7"), "fails"},
        {"lenientInteger", null, "0"}, {"lenientInteger", qlonglong(7), "7"}, {"lenientInteger", 7.0, "7"},
        {"lenientInteger", 7.5, "0"}, {"lenientInteger", QString("7"), "7"}, {"lenientInteger", QString("7x"), "0"},
        {"storedInteger", null, "0"}, {"storedInteger", qlonglong(7), "7"}, {"storedInteger", QString("7"), "7"},
        {"storedInteger", QString("x"), "0"},
        {"flag", null, "0"}, {"flag", qlonglong(1), "1"}, {"flag", qlonglong(2), "0"}, {"flag", QString("1"), "0"},
    };
    for (const Case &c : cases) {
        // The type name is part of the trace because the integer 7, the double 7.0 and the text
        // "7" all print alike.
        SCOPED_TRACE(std::string(c.rule) + " of " + c.stored.toString().toStdString() + " (" + (c.stored.isValid() ? c.stored.typeName() : "NULL") + ")");
        // A rule name that is not in the map gives an empty std::function, and calling it throws
        // std::bad_function_call. A misspelled name in the table therefore stops the test instead
        // of passing unnoticed.
        EXPECT_EQ(rules.value(QString::fromLatin1(c.rule))(c.stored), c.read);
    }
}

TEST(RecordFieldsTest, StoredJsonFallsBackWhenUnreadableAndTextListsKeepOnlyTexts)
{
    const Where where{};
    struct Case {
        QVariant stored;
        QString list; // JsonList, as JSON text
        QString map;  // JsonMap
        QString tags; // TextList
    };
    // JsonList and JsonMap differ only in their fallback, [] or {}, for NULL and unreadable text.
    // Neither checks the shape: "[1,2]" read as a map stays a list, and a bare 7 stays 7. TextList
    // is the one that filters, so the numbers in "[1,2]" are gone while "red" and "blue" remain.
    const Case cases[] = {
        {QVariant(), "[]", "{}", "[]"},
        {QString("[1,2]"), "[1,2]", "[1,2]", "[]"},
        {QString("[\"red\",\"blue\"]"), "[\"red\",\"blue\"]", "[\"red\",\"blue\"]", "[\"red\",\"blue\"]"},
        {QString("{\"a\":1}"), "{\"a\":1}", "{\"a\":1}", "[]"},
        {QString("not json"), "[]", "{}", "[]"},
        {QString("7"), "7", "7", "[]"},
        {qlonglong(7), "7", "7", "[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        QJsonValue list;
        Rules::JsonList::fromColumn(list, c.stored, where);
        EXPECT_EQ(JsonRead::jsonText(list), c.list);
        QJsonValue map;
        Rules::JsonMap::fromColumn(map, c.stored, where);
        EXPECT_EQ(JsonRead::jsonText(map), c.map);
        // The old entry must vanish in every case, which shows that the rule replaces the list and
        // does not append to it, even when nothing could be read.
        QJsonArray tags{QStringLiteral("old")};
        Rules::TextList::fromColumn(tags, c.stored, where);
        EXPECT_EQ(JsonRead::jsonText(tags), c.tags);
    }
}

TEST(RecordFieldsTest, MissingFieldsReadAsTheRecordsDefaults)
{
    const CloudFile file = CloudFile::fromJson({});
    EXPECT_EQ(file.fileUgid, "");
    EXPECT_EQ(file.fileSizeBytes, 0);
    EXPECT_FALSE(file.timeUploaded.has_value());
    EXPECT_FALSE(file.folderUgid.has_value());
    EXPECT_EQ(FileFolder::fromJson({}).folderColor, "#6366f1");
    // A colour sent as null is treated like one that was not sent, so the default stays.
    EXPECT_EQ(FileFolder::fromJson({{"folder_color", QJsonValue(QJsonValue::Null)}}).folderColor, "#6366f1");

    // A deck or card row read back carries every key of the server's record.
    const QJsonObject box = DeckRows::boxFromRow({});
    // keys() comes back sorted by character code, and a capital letter sorts before an underscore.
    // That is why boxStatus stands ahead of box_image.
    EXPECT_EQ(box.keys(), QStringList({"boxStatus", "box_image", "box_theme", "box_title", "box_ugid", "folder_ugid",
                                       "id", "last_update", "position_one_cards_count", "sections", "test_positions",
                                       "test_time_interval", "time_created", "time_last_finish", "total_cards_count",
                                       "ugid"}));
    // Each default has the type its readers expect: an empty list for the positions, an empty
    // object for the status. The folder is an explicit null, so its key is still present in the
    // list above.
    EXPECT_EQ(box.value("test_positions"), QJsonArray());
    EXPECT_EQ(box.value("boxStatus"), QJsonObject());
    EXPECT_TRUE(box.value("folder_ugid").isNull());
    EXPECT_EQ(box.value("box_title"), "");
    const QJsonObject card = DeckRows::cardFromRow({});
    EXPECT_EQ(card.size(), 11);
    EXPECT_EQ(card.value("cardColor"), QJsonArray());
    EXPECT_EQ(card.value("card_position"), 0);

    // An empty server record still gives a whole row.
    const QVariantList row = DeckRows::_boxRow({});
    const QStringList &columns = DeckRows::boxColumns();
    // Values and column names are matched by position alone. The sizes must agree before the
    // lookups below, because at() does not accept an index past the end.
    ASSERT_EQ(row.size(), columns.size());
    EXPECT_EQ(row.at(columns.indexOf("test_positions")), "[]");
    EXPECT_EQ(row.at(columns.indexOf("sections")), "{}");
    // The column is called box_status while the server's key is boxStatus; lookups in a row need
    // the first name, and lookups in a record the second.
    EXPECT_EQ(row.at(columns.indexOf("box_status")), "{}");
    EXPECT_TRUE(row.at(columns.indexOf("folder_ugid")).isNull());
    // Without an id the store numbers the row, so two such decks never share one.
    EXPECT_TRUE(row.at(columns.indexOf("id")).isNull());
}

// Joins two lists by position into a row that can be read by column name. There must be at least
// as many values as columns, since at() is called for each column.
DbRow zip(const QStringList &columns, const QVariantList &values)
{
    DbRow row;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i), values.at(i));
    return row;
}

TEST(RecordFieldsTest, CloudRecordsSurviveJsonThenRowThenRecord)
{
    const QJsonObject sentFile{{"file_ugid", "f1"},       {"original_filename", "notes.pdf"},
                               {"file_size_bytes", 4096.0}, {"file_type", "pdf"},
                               {"mime_type", "application/pdf"}, {"time_uploaded", "2025-04-01T10:20:30.123Z"},
                               {"source", "upload"},       {"folder_ugid", "d1"}};
    CloudFile file = CloudFile::fromJson(sentFile);
    EXPECT_EQ(file.fileSizeBytes, 4096);
    // The trailing Z makes the time UTC, and the milliseconds are kept.
    EXPECT_EQ(file.timeUploaded, QDateTime(QDate(2025, 4, 1), QTime(10, 20, 30, 123), QTimeZone::utc()));
    EXPECT_FALSE(file.pendingOp.has_value()) << "the server never sends a pending operation";
    // Set by hand because the JSON above cannot supply it; without this the trip through the row
    // would only cover an empty pending operation.
    file.pendingOp = QStringLiteral("upload");
    // The two rows are compared, not the two records. A column missing from both rows would go
    // unnoticed this way, so the next line also looks at one column by name.
    EXPECT_EQ(CloudFile::fromDb(file.toDb()).toDb(), file.toDb());
    EXPECT_EQ(file.toDb().value("folder_ugid"), "d1");

    const FileFolder folder = FileFolder::fromJson({{"folder_ugid", "d1"}, {"folder_name", "Biology"},
                                                    {"folder_color", "#ff0000"}, {"parent_folder_ugid", "d0"},
                                                    {"files_count", 3}, {"child_folder_count", "2"},
                                                    {"time_created", "2025-04-01 10:20:30"}});
    // The count was sent as the text "2" and must arrive as a number.
    EXPECT_EQ(folder.childFolderCount, 2);
    EXPECT_EQ(folder.parentFolderUgid, QStringLiteral("d0"));
    EXPECT_EQ(FileFolder::fromDb(folder.toDb()).toDb(), folder.toDb());
}

TEST(RecordFieldsTest, NotesAndQueuedAnswersSurviveTheirRows)
{
    Note note;
    note.noteUgid = QStringLiteral("n1");
    note.title = QStringLiteral("Cells");
    note.status = QStringLiteral("done");
    note.noteTheme = QStringLiteral("green");
    note.folderUgid = QStringLiteral("nf1");
    note.studyGuide = QStringLiteral("# Cells");
    note.timeCreated = QDateTime(QDate(2025, 4, 1), QTime(9, 0));
    EXPECT_EQ(Note::fromDb(note.toDb()).toDb(), note.toDb());
    EXPECT_TRUE(note.toDb().value("icon_url").isNull());

    NoteFile source;
    source.fileUgid = QStringLiteral("s1");
    source.noteUgid = QStringLiteral("n1");
    source.fileSizeBytes = 12;
    EXPECT_EQ(NoteFile::fromDb(source.toDb()).toDb(), source.toDb());

    NoteFolder noteFolder;
    noteFolder.folderUgid = QStringLiteral("nf1");
    noteFolder.notesCount = 4;
    EXPECT_EQ(NoteFolder::fromDb(noteFolder.toDb()).toDb(), noteFolder.toDb());

    TestAction answer(QStringLiteral("a1"), QStringLiteral("b1"), 1000, QStringLiteral("know"), QStringLiteral("s1"));
    // The attempts and the two times get different numbers, so two columns swapped on the way back
    // would show in the row comparison.
    answer.cardUgid = QStringLiteral("c1");
    answer.isNight = true;
    answer.state = QStringLiteral("uncertain");
    answer.attempts = 3;
    answer.nextTryAt = 5000;
    answer.uncertainSince = 4000;
    answer.meta = QJsonObject{{"know", 2}};
    const TestAction back = TestAction::fromRow(answer.toRow());
    EXPECT_EQ(back.toRow(), answer.toRow());
    EXPECT_EQ(answer.toRow().size(), 12);
    // stateRow() holds only what changes while an answer is being sent, and leaves out columns
    // such as op.
    EXPECT_EQ(answer.stateRow().keys(), QStringList({"attempts", "meta", "next_try_at", "state", "uncertain_since"}));

    // Each broken row starts from a fresh good one, so exactly one column is wrong at a time and
    // the exception can only come from that column.
    DbRow broken = answer.toRow();
    broken.insert("op", qlonglong(1));
    EXPECT_THROW(TestAction::fromRow(broken), StorageException);
    broken = answer.toRow();
    // "[1]" is valid JSON but not an object. This reader refuses it, whereas the JsonMap rule
    // would have kept it as a list.
    broken.insert("meta", QString("[1]"));
    EXPECT_THROW(TestAction::fromRow(broken), StorageException);
    broken = answer.toRow();
    broken.insert("state", QString("sent"));
    EXPECT_EQ(TestAction::fromRow(broken).state, "pending") << "an unknown state is an answer still to send";
}

TEST(RecordFieldsTest, DecksAndCardsSurviveRowThenRecord)
{
    // The counts and the interval come partly as numbers and partly as text, to show which fields
    // are turned into numbers and which keep the form they were sent in.
    const QJsonObject sentBox{{"id", 17.0},
                              {"box_ugid", "b1"},
                              {"ugid", "u1"},
                              {"box_title", "Biology"},
                              {"box_theme", "green"},
                              {"box_image", "leaf"},
                              {"time_created", "2025-04-01T10:00:00.000"},
                              {"time_last_finish", ""},
                              {"last_update", "2025-04-02T10:00:00.000"},
                              {"test_positions", QJsonArray{1, 2}},
                              {"test_time_interval", "3600"},
                              {"position_one_cards_count", 5},
                              {"total_cards_count", "9"},
                              {"sections", QJsonObject{{"a", 1}}},
                              {"boxStatus", QJsonObject{{"mainButtonLevel", "2"}}},
                              {"folder_ugid", "d1"}};
    const QJsonObject box = DeckRows::boxFromRow(zip(DeckRows::boxColumns(), DeckRows::_boxRow(sentBox)));
    QJsonObject expected = sentBox;
    // The only difference the trip may make: the total sent as "9" comes back as the number 9. The
    // interval was also sent as text, and it must still be the text "3600" afterwards.
    expected.insert("total_cards_count", 9);
    EXPECT_EQ(box, expected);

    // The deck id and the last update are deliberately wrong here. Both must lose to the arguments
    // given to _cardRow, so "other" becomes "b1" and "stale" becomes the given time.
    const QJsonObject sentCard{{"card_ugid", "c1"},      {"box_ugid", "other"},  {"card_top", "Cell"},
                               {"card_bottom", "Unit"},  {"card_position", 2.0}, {"test_failed_counter", 1},
                               {"carry_temp", 0},        {"is_removed", 0},      {"cardColor", QJsonArray{"red"}},
                               {"last_update", "stale"}};
    // A fixed time is passed in, so the expected record does not depend on the clock.
    const QString now = QStringLiteral("2025-04-03T08:00:00.000");
    const QJsonObject card = DeckRows::cardFromRow(zip(DeckRows::cardColumns(), DeckRows::_cardRow("b1", sentCard, now)));
    expected = sentCard;
    expected.insert("box_ugid", "b1");
    expected.insert("last_update", now);
    // The server sent no last_seen, so the row takes the given time for it; the last block of this
    // test shows that a sent value wins.
    expected.insert("last_seen", now);
    EXPECT_EQ(card, expected);

    QJsonObject seen = sentCard;
    seen.insert("last_seen", "2025-04-01T00:00:00.000");
    seen.insert("cardColor", QJsonArray());
    const QVariantList row = DeckRows::_cardRow("b1", seen, now);
    EXPECT_EQ(row.at(DeckRows::cardColumns().indexOf("last_seen")), "2025-04-01T00:00:00.000");
    // An empty colour list is stored as NULL and not as "[]". Nothing is lost by this, because
    // cardFromRow turns a missing colour back into an empty list.
    EXPECT_TRUE(row.at(DeckRows::cardColumns().indexOf("card_color")).isNull());
}

} // namespace

// A server list of cloud files or folders keeps exactly the records that read strictly, in
// order, and the first of two with one key.
TEST(RecordFieldsTest, CloudListsKeepOnlyRecordsWithTheirKeyAndValuesInRange)
{
    // One list is given to both readers, so each case states what either of them keeps.
    struct Case {
        const char *name;
        QJsonArray list;
        QStringList files;   // file_ugid of each kept cloud file
        QStringList folders; // folder_ugid of each kept folder
    };
    // The file also carries a folder_ugid, so the folder reader accepts it as a folder with the
    // key d1. That is why lists that hold only this file still expect d1 among the folders, and
    // why the real folder after it counts as a repeat in the first case.
    const QJsonObject file{{"file_ugid", "f1"}, {"folder_ugid", "d1"}, {"original_filename", "a.pdf"}};
    const QJsonObject folder{{"folder_ugid", "d1"}, {"folder_name", "D"}, {"files_count", 2}};
    // Lists are read more strictly than single records. A lone fromJson turns a size beyond 64
    // bits into 0, but here the whole record is left out; 2^63 is the first value too large for a
    // qint64. Keys must be non-empty texts, so the number 4 is refused although a plain text field
    // would read it as "4".
    const Case cases[] = {
        {"well-formed", {file, folder}, {"f1"}, {"d1"}},
        {"no key", {QJsonObject{{"original_filename", "x"}}, QJsonObject{{"folder_name", "x"}}}, {}, {}},
        {"empty key", {QJsonObject{{"file_ugid", ""}}, QJsonObject{{"folder_ugid", ""}}}, {}, {}},
        {"number as key", {QJsonObject{{"file_ugid", 4}}, QJsonObject{{"folder_ugid", 4}}}, {}, {}},
        {"key repeated", {QJsonObject{{"file_ugid", "f1"}, {"original_filename", "first"}}, QJsonObject{{"file_ugid", "f1"}}},
         {"f1"}, {}},
        {"size of 1e308", {QJsonObject{{"file_ugid", "f2"}, {"file_size_bytes", 1e308}}, file}, {"f1"}, {"d1"}},
        // A record left out holds no key: a later one with that key is kept.
        {"key of a record left out", {QJsonObject{{"file_ugid", "f1"}, {"file_size_bytes", 1e308}}, file}, {"f1"}, {"d1"}},
        {"count of 2^63", {QJsonObject{{"folder_ugid", "d2"}, {"files_count", 9223372036854775808.0}}, folder}, {}, {"d1"}},
        {"map as parent", {QJsonObject{{"folder_ugid", "d2"}, {"parent_folder_ugid", QJsonObject()}}}, {}, {}},
        {"list as folder", {QJsonObject{{"file_ugid", "f2"}, {"folder_ugid", QJsonArray()}}}, {}, {}},
        {"not a record", {QJsonValue(3), file}, {"f1"}, {"d1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        for (const CloudFile &f : CloudFile::listFromJson(c.list, QStringLiteral("[Test] ")))
            files << f.fileUgid;
        QStringList folders;
        for (const FileFolder &f : FileFolder::listFromJson(c.list, QStringLiteral("[Test] ")))
            folders << f.folderUgid;
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(folders, c.folders);
    }
    // The first of two records with one key is the one kept.
    const QList<CloudFile> kept = CloudFile::listFromJson(
        {QJsonObject{{"file_ugid", "f1"}, {"original_filename", "first"}}, QJsonObject{{"file_ugid", "f1"}, {"original_filename", "second"}}},
        QStringLiteral("[Test] "));
    // first() needs a list that is not empty, so the size is settled before it is called.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().originalFilename, "first");
}

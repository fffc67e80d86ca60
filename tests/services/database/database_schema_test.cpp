#include "services/database.h"

#include "services/store_test_kit.h"
#include "support/test_env.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

using namespace StoreKit;

namespace {

struct Column {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue; // as SQLite reports it; empty when none
    bool primaryKey = false;
};

// table_info does not report AUTOINCREMENT or UNIQUE, so both are kept beside the columns and
// checked by other means.
struct TableShape {
    QString name;
    QList<Column> columns;
    bool autoincrement = false;
    QList<QStringList> uniqueSets; // column sets with a UNIQUE constraint
};

Column pk(const QString &name, const QString &type = QStringLiteral("INTEGER"))
{
    // notNull is false because table_info gives the declared constraint, and these keys are
    // declared without NOT NULL.
    return {name, type, false, QString(), true};
}
Column text(const QString &name)
{
    return {name, QStringLiteral("TEXT"), false, QString(), false};
}
Column requiredText(const QString &name)
{
    return {name, QStringLiteral("TEXT"), true, QString(), false};
}
// dflt is the SQL text of the default: "0" stands for DEFAULT 0, and an empty string for no
// default at all.
Column integer(const QString &name, const QString &dflt = QString(), bool notNull = false)
{
    return {name, QStringLiteral("INTEGER"), notNull, dflt, false};
}

QList<Column> deckColumns()
{
    // Shared by box and archived_box, so a column added to only one of them fails the test.
    return {pk("id"), text("box_ugid"), text("ugid"), text("box_title"), text("box_theme"), text("box_image"),
            text("time_created"), text("time_last_finish"), text("last_update"), text("test_positions"),
            text("test_time_interval"), integer("position_one_cards_count", "0"), integer("total_cards_count", "0"),
            text("sections"), text("box_status"), text("folder_ugid")};
}

QList<Column> folderColumns(const QString &countColumn)
{
    // The colour keeps its single quotes because SQLite reports a default as the literal was
    // written in SQL.
    return {pk("id"), text("folder_ugid"), text("folder_name"), {"folder_color", "TEXT", false, "'#6366f1'", false},
            integer(countColumn, "0"), text("time_created")};
}

// The shape a new file must have, written out from what the app's store promises.
QList<TableShape> expectedTables()
{
    // Column order counts. The "NULL" default of card_color is a declared DEFAULT NULL, which
    // SQLite reports as that text, unlike a column with no default, which reads back empty.
    return {
        {"box", deckColumns(), false, {{"box_ugid"}}},
        {"archived_box", deckColumns(), false, {{"box_ugid"}}},
        {"card",
         {pk("card_ugid", "TEXT"), text("box_ugid"), text("card_top"), text("card_bottom"), integer("card_position"),
          integer("test_failed_counter", "0"), text("last_seen"), integer("carry_temp", "0"), integer("is_removed", "0"),
          text("last_update"), {"card_color", "TEXT", false, "NULL", false}},
         false,
         {{"card_ugid"}}},
        {"folder", folderColumns("boxes_count"), true, {{"folder_ugid"}}},
        {"note_folder", folderColumns("notes_count"), true, {{"folder_ugid"}}},
        {"note",
         {pk("id"), text("note_ugid"), text("title"), text("status"), text("note_theme"), text("output_language"),
          text("guide_length"), text("folder_ugid"), text("icon_url"), text("study_guide"), text("error_message"),
          text("time_created"), text("time_updated")},
         true,
         {{"note_ugid"}}},
        {"note_file",
         {pk("id"), text("file_ugid"), text("note_ugid"), text("original_filename"), text("file_type"),
          text("mime_type"), integer("file_size_bytes", "0"), text("time_uploaded")},
         true,
         {{"file_ugid"}}},
        {"cloud_file",
         {pk("id"), text("file_ugid"), text("original_filename"), integer("file_size_bytes", "0"), text("file_type"),
          text("mime_type"), text("time_uploaded"), text("source"), text("folder_ugid"), text("pending_op")},
         true,
         {{"file_ugid"}}},
        {"file_folder",
         {pk("id"), text("folder_ugid"), text("folder_name"), {"folder_color", "TEXT", false, "'#6366f1'", false},
          text("parent_folder_ugid"), integer("files_count", "0"), integer("child_folder_count", "0"),
          text("time_created"), text("pending_op")},
         true,
         {{"folder_ugid"}}},
        {"outbox",
         {pk("id"), requiredText("op_type"), requiredText("payload"), text("local_file_path"),
          integer("created_at", QString(), true), integer("retry_count", "0")},
         true,
         {}},
        {"test_action",
         {pk("id"), requiredText("op"), requiredText("action_id"), text("session_id"), requiredText("box_ugid"),
          text("card_ugid"), integer("is_night", "0"), integer("created_at", QString(), true),
          {"state", "TEXT", true, "'pending'", false}, integer("attempts", "0"), integer("next_try_at", "0"),
          integer("uncertain_since"), text("meta")},
         true,
         {{"action_id"}}},
        {"library_categories",
         {pk("id"), requiredText("language_code"), requiredText("category_name"), requiredText("subjects"),
          requiredText("last_update")},
         true,
         {{"language_code", "category_name"}}},
        {"shared_boxes",
         {pk("id"), requiredText("language_code"), requiredText("category"), requiredText("subject"),
          requiredText("box_data"), requiredText("last_update")},
         true,
         {{"language_code", "category", "subject"}}},
        {"app_version", {pk("id"), requiredText("version"), requiredText("last_update")}, true, {}},
    };
}

// Values use the exact form namedIndexes builds, with no space after the comma. The maps are
// compared whole, so an extra index fails just as a missing one does.
const QMap<QString, QString> kExpectedIndexes{
    {"idx_box_ugid", "box(box_ugid)"},
    {"idx_last_update", "box(last_update)"},
    {"idx_box_theme", "box(box_theme)"},
    {"idx_card_box_position", "card(box_ugid,card_position)"},
    {"idx_archived_box_ugid", "archived_box(box_ugid)"},
    {"idx_archived_last_update", "archived_box(last_update)"},
    {"idx_archived_box_theme", "archived_box(box_theme)"},
    {"idx_note_ugid", "note(note_ugid)"},
    {"idx_note_status", "note(status)"},
    {"idx_note_folder", "note(folder_ugid)"},
    {"idx_note_file_note", "note_file(note_ugid)"},
    {"idx_cloud_file_ugid", "cloud_file(file_ugid)"},
    {"idx_cloud_file_folder", "cloud_file(folder_ugid)"},
    {"idx_file_folder_ugid", "file_folder(folder_ugid)"},
    {"idx_test_action_box", "test_action(box_ugid,id)"},
};

QList<Column> columnsOf(const QString &table)
{
    QList<Column> out;
    // pk is the column's place in the primary key, counted from 1, and 0 outside it, hence the
    // test for greater than 0. A missing default comes back as NULL and turns into an empty
    // string.
    for (const DbRow &r : query(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        out.append({r.value("name").toString(), r.value("type").toString(), r.value("notnull").toInt() == 1,
                    r.value("dflt_value").toString(), r.value("pk").toInt() > 0});
    return out;
}

QString describe(const Column &c)
{
    // Gives, for example, "state TEXT NOT NULL DEFAULT 'pending'". Passing all the parts in one
    // arg call fills the places in one go, so a percent sign inside a part is not taken for a
    // place marker.
    return QStringLiteral("%1 %2%3%4%5")
        .arg(c.name, c.type, c.notNull ? QStringLiteral(" NOT NULL") : QString(),
             c.defaultValue.isEmpty() ? QString() : QStringLiteral(" DEFAULT ") + c.defaultValue,
             c.primaryKey ? QStringLiteral(" PK") : QString());
}

QStringList describeAll(const QList<Column> &columns)
{
    QStringList out;
    for (const Column &c : columns)
        out << describe(c);
    return out;
}

QStringList tableNames()
{
    QStringList out;
    // Leaves out SQLite's own tables, such as sqlite_sequence, which appears as soon as a table
    // uses AUTOINCREMENT.
    for (const DbRow &r : query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        out << r.value("name").toString();
    return out;
}

// Named indexes as "table(col,col)".
QMap<QString, QString> namedIndexes()
{
    QMap<QString, QString> out;
    // The filter drops the sqlite_autoindex entries that SQLite makes for UNIQUE constraints;
    // uniqueSetsOf deals with those.
    for (const DbRow &r : query("SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%'")) {
        QStringList cols;
        // index_info lists columns in index order, so (box_ugid,id) and (id,box_ugid) come out as
        // different strings.
        for (const DbRow &c : query(QStringLiteral("PRAGMA index_info(%1)").arg(r.value("name").toString())))
            cols << c.value("name").toString();
        out.insert(r.value("name").toString(), r.value("tbl_name").toString() + "(" + cols.join(",") + ")");
    }
    return out;
}

// Column sets that SQLite keeps unique through a UNIQUE constraint or a non-integer key.
QList<QStringList> uniqueSetsOf(const QString &table)
{
    QList<QStringList> out;
    for (const DbRow &r : query(QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
        // Origin "c" marks an index made by CREATE INDEX; constraints and primary keys have other
        // origins and are kept. An INTEGER PRIMARY KEY is the rowid itself and has no index, so id
        // does not show up, whereas card's TEXT key gives {"card_ugid"}.
        if (r.value("unique").toInt() != 1 || r.value("origin").toString() == "c")
            continue;
        QStringList cols;
        for (const DbRow &c : query(QStringLiteral("PRAGMA index_info(%1)").arg(r.value("name").toString())))
            cols << c.value("name").toString();
        out << cols;
    }
    return out;
}

int userVersion()
{
    return query("PRAGMA user_version").first().value("user_version").toInt();
}

TEST(SchemaTest, NewFileHasExactlyTheFourteenTablesAndFifteenIndexes)
{
    // The file must be opened first, since opening is what creates the tables and sets the
    // version.
    runTask(db().database());
    EXPECT_EQ(userVersion(), 9);

    QStringList expectedNames;
    for (const TableShape &t : expectedTables())
        expectedNames << t.name;
    // tableNames comes back ordered by name, so the expected list has to be sorted as well; for
    // these lowercase ASCII names both sorts agree.
    expectedNames.sort();
    EXPECT_EQ(tableNames(), expectedNames);

    for (const TableShape &t : expectedTables()) {
        // Adds the table's name to any failure below, as the checks in this loop read the same for
        // all fourteen tables.
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_EQ(describeAll(columnsOf(t.name)), describeAll(t.columns));
        const QString sql = query(QStringLiteral("SELECT sql FROM sqlite_master WHERE name='%1'").arg(t.name))
                                .first().value("sql").toString();
        // The keyword is looked for in the stored CREATE TABLE text, where SQLite keeps the
        // statement as it was written, hence the match without regard to case.
        EXPECT_EQ(sql.contains("AUTOINCREMENT", Qt::CaseInsensitive), t.autoincrement);
        QList<QStringList> unique = uniqueSetsOf(t.name);
        // Compared as sets, because the order in which index_list returns the indexes does not
        // matter here.
        EXPECT_EQ(QSet<QStringList>(unique.begin(), unique.end()),
                  QSet<QStringList>(t.uniqueSets.begin(), t.uniqueSets.end()));
    }
    EXPECT_EQ(namedIndexes(), kExpectedIndexes);

    const QList<DbRow> keys = query("PRAGMA foreign_key_list(card)");
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first().value("table").toString(), "box");
    EXPECT_EQ(keys.first().value("from").toString(), "box_ugid");
    EXPECT_EQ(keys.first().value("to").toString(), "box_ugid");
    // Declared, not enforced: an archived deck's cards live in `card` without a `box` row.
    exec("INSERT INTO card (card_ugid, box_ugid) VALUES ('c1', 'no-such-deck')");
    EXPECT_EQ(count("card"), 1);
}

} // namespace

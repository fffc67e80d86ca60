#pragma once

#include "models/db_row.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

struct sqlite3_stmt;

// Statement helpers of the database thread. Table names reach SQL text only as members of
// the fixed list below; every value is bound.
namespace DbSql {

enum class Table {
    box,
    archived_box,
    card,
    folder,
    note_folder,
    note,
    note_file,
    cloud_file,
    file_folder,
    outbox,
    test_action,
    library_categories,
    shared_boxes,
    app_version,
};

// The table's name as it stands in SQL.
const char *name(Table table);

std::string utf8(const QString &text);
QString text(const SQLite::Column &column);

// Prepares one statement, binds `values` in order and runs it. A value binds as its kind:
// an invalid QVariant is NULL, integers and booleans INTEGER, doubles REAL, everything else
// TEXT.
void exec(SQLite::Database &db, const std::string &sql, const QVariantList &values);
// The current result row, column name to value.
DbRow row(SQLite::Statement &statement);

// Whether the file has this table (asked of sqlite_master).
bool tableExists(SQLite::Database &db, Table table);

// A prepared INSERT OR REPLACE (or plain INSERT) of the given columns, reused for a batch.
// It binds straight through SQLite's interface: this is the path of every bulk write.
class RowWriter
{
public:
    RowWriter(SQLite::Database &db, Table table, const QStringList &columns, bool replace = true);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    void write(const DbRow &values);
    // Values in the order of the columns given to the constructor.
    void write(const QVariantList &values);

private:
    void step();

    SQLite::Database &m_db;
    QStringList m_columns;
    sqlite3_stmt *m_statement = nullptr;
    QByteArray m_buffer;
};

// Runs a query and collects its rows.
QList<DbRow> rows(SQLite::Statement &statement);

} // namespace DbSql

#pragma once

#include "models/db_row.h"
#include "models/record_fields.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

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

// The current row's value in column `index` as row() gives it; NULL for a column the result
// lacks (index -1).
QVariant value(SQLite::Statement &statement, int index);
// The result's column of that name (the last one, as row() keeps it); -1 when there is none.
int columnIndex(SQLite::Statement &statement, QLatin1String name);

// Runs work(from, to) over [0, n) in blocks of `block`: on the calling thread when there is one
// block, else shared by it with the pool's threads. The first failing block's exception is raised.
void inBlocks(size_t n, size_t block, const std::function<void(size_t, size_t)> &work);

// Runs a query and reads each row into a record of `table`, as fromRow(table, row(statement))
// would, without a map per row: the list of a deck's cards is read this way. The values are
// read in order; making records of them is pure work, shared out by blocks of rows. Every
// field of a JSON record with a column writes its key (the field tables' key() does).
template<typename Record>
QList<Record> records(SQLite::Statement &statement, const RecordFields::Table<Record> &table)
{
    std::vector<const RecordFields::Field<Record> *> fields;
    std::vector<int> columns;
    for (const RecordFields::Field<Record> &f : table.fields)
        if (!f.column.isEmpty()) {
            fields.push_back(&f);
            columns.push_back(columnIndex(statement, f.column));
        }
    std::vector<QVariant> values;
    size_t n = 0;
    while (statement.executeStep()) {
        for (int c : columns)
            values.push_back(value(statement, c));
        ++n;
    }
    // A JSON record starts as a copy of one that has every key: a value then replaces one in
    // place, where adding the keys one by one would grow and re-sort each record.
    Record prototype{};
    if constexpr (std::is_same_v<Record, QJsonObject>)
        for (const RecordFields::Field<Record> *f : fields)
            prototype.insert(f->json, QJsonValue(QJsonValue::Null));
    QList<Record> out(qsizetype(n), prototype);
    Record *placed = out.data();
    const size_t width = fields.size();
    inBlocks(n, 4096, [&](size_t from, size_t to) {
        for (size_t r = from; r < to; ++r) {
            Record record = prototype;
            for (size_t i = 0; i < width; ++i)
                fields[i]->readColumn(record, *fields[i], values[r * width + i],
                                      RecordFields::Where{table.name, fields[i]->column});
            placed[r] = std::move(record);
        }
    });
    return out;
}

} // namespace DbSql

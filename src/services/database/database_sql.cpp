/*
 * Wraps SQLite for running statements, reading rows and writing in batches. Values go in through
 * bindValue, shared by exec and RowWriter, and come back through value, which row and rows build
 * on. Statements made by prepare are raw handles: exec frees its own through a smart pointer, and
 * RowWriter keeps one from constructor to destructor. SQLite errors surface as SQLite::Exception.
 * inBlocks stands apart: it touches no database and splits index ranges over threads.
 */
#include "services/database/database_sql.h"

#include <SQLiteCpp/Exception.h>

#include <QStringEncoder>
#include <QtConcurrent/QtConcurrentMap>

#include <sqlite3.h>

#include <exception>
#include <memory>
#include <numeric>
#include <vector>

namespace DbSql {

// There is no default case, so a compiler that checks enum switches can point out an enumerator
// without a name. Such an enumerator would reach the final return and put an empty table name into
// the SQL.
const char *name(Table table)
{
    switch (table) {
    case Table::box: return "box";
    case Table::archived_box: return "archived_box";
    case Table::card: return "card";
    case Table::folder: return "folder";
    case Table::note_folder: return "note_folder";
    case Table::note: return "note";
    case Table::note_file: return "note_file";
    case Table::cloud_file: return "cloud_file";
    case Table::file_folder: return "file_folder";
    case Table::outbox: return "outbox";
    case Table::test_action: return "test_action";
    case Table::library_categories: return "library_categories";
    case Table::shared_boxes: return "shared_boxes";
    case Table::app_version: return "app_version";
    }
    return "";
}

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString text(const SQLite::Column &column)
{
    // The explicit byte count keeps text that contains a NUL character whole.
    return QString::fromUtf8(column.getText(), column.getBytes());
}

namespace {

// The caller owns the returned handle and must finalize it. With a null tail pointer, just the
// first statement in `sql` is compiled and anything after it is ignored.
sqlite3_stmt *prepare(SQLite::Database &db, const std::string &sql)
{
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v2(db.getHandle(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db.getHandle(), rc);
    return statement;
}

// Binds a row value: an invalid QVariant is NULL, integers and booleans INTEGER, doubles
// REAL, everything else TEXT. Texts are encoded into `scratch`, which a batch keeps for all
// its rows; SQLite takes its own copy.
void bindValue(sqlite3_stmt *statement, int index, const QVariant &value, QByteArray &scratch)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QString: {
            const QString &text = *static_cast<const QString *>(value.constData());
            // One UTF-16 unit needs at most three bytes in UTF-8, so 5 units reserve 15 bytes and
            // the encoder cannot run past the end. The buffer grows but never shrinks, so a batch
            // soon stops allocating.
            if (scratch.size() < text.size() * 3)
                scratch.resize(text.size() * 3);
            QStringEncoder encoder(QStringEncoder::Utf8);
            const char *end = encoder.appendToBuffer(scratch.data(), text);
            // The next text value overwrites `scratch` before the statement runs, so SQLite must
            // copy the bytes now; SQLITE_STATIC would leave earlier columns pointing at later
            // text.
            rc = sqlite3_bind_text(statement, index, scratch.constData(), static_cast<int>(end - scratch.constData()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw SQLite::Exception(sqlite3_db_handle(statement), rc);
}

} // namespace

void exec(SQLite::Database &db, const std::string &sql, const QVariantList &values)
{
    // The smart pointer finalizes the statement even when a bind or the step throws.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(prepare(db, sql), sqlite3_finalize);
    QByteArray scratch;
    // SQLite numbers parameters from 1, the list from 0. Values beyond the last placeholder make
    // the bind fail and throw; placeholders left without a value stay NULL.
    for (qsizetype i = 0; i < values.size(); ++i)
        bindValue(statement.get(), static_cast<int>(i + 1), values.at(i), scratch);
    const int rc = sqlite3_step(statement.get());
    // Only SQLITE_DONE counts as success, so a statement that yields a row throws too. Use
    // SQLite::Statement with rows() for queries.
    if (rc != SQLITE_DONE)
        throw SQLite::Exception(db.getHandle(), rc);
}

QVariant value(SQLite::Statement &statement, int index)
{
    if (index < 0)
        return QVariant();
    const SQLite::Column column = statement.getColumn(index);
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return static_cast<qlonglong>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_NULL:
        return QVariant();
    // Blobs land here with the texts and are decoded as UTF-8.
    default:
        return text(column);
    }
}

// `work` may run on several threads at once, so blocks must not write to the same data. It is also
// called when n is 0, as work(0, 0).
void inBlocks(size_t n, size_t block, const std::function<void(size_t, size_t)> &work)
{
    if (n <= block) {
        work(0, n);
        return;
    }
    // Rounds up so that the remainder gets a block: n = 10000 with block = 4096 gives 14095 / 4096
    // = 3 blocks, [0, 4096), [4096, 8192) and [8192, 10000).
    std::vector<size_t> blocks((n + block - 1) / block);
    std::vector<std::exception_ptr> errors(blocks.size());
    std::iota(blocks.begin(), blocks.end(), size_t(0));
    // The call returns once the blocks are done, which is what lets the lambda capture locals by
    // reference.
    QtConcurrent::blockingMap(blocks, [&](size_t &index) {
        try {
            work(index * block, std::min(n, (index + 1) * block));
        } catch (...) {
            // QtConcurrent would turn an exception not derived from QException into
            // QUnhandledException, so the original is kept here. Each block writes just its own
            // slot, so no lock is needed, and a failure does not stop the other blocks.
            errors[index] = std::current_exception();
        }
    });
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
}

int columnIndex(SQLite::Statement &statement, QLatin1String name)
{
    // Searching from the end picks the same column as row(), where a later insert under a repeated
    // name replaces the earlier one.
    for (int i = statement.getColumnCount() - 1; i >= 0; --i)
        if (QLatin1String(statement.getColumnName(i)) == name)
            return i;
    return -1;
}

DbRow row(SQLite::Statement &statement)
{
    DbRow out;
    const int n = statement.getColumnCount();
    for (int i = 0; i < n; ++i)
        out.insert(QString::fromUtf8(statement.getColumnName(i)), value(statement, i));
    return out;
}

// Reads the statement to its end, so it must be reset before it can be stepped again.
QList<DbRow> rows(SQLite::Statement &statement)
{
    QList<DbRow> out;
    while (statement.executeStep())
        out.append(row(statement));
    return out;
}

bool tableExists(SQLite::Database &db, Table table)
{
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?");
    query.bind(1, name(table));
    return query.executeStep();
}

namespace {

// Two columns `id` and `ugid` of `box` give "INSERT OR REPLACE INTO box (id, ugid) VALUES (?, ?)".
// Column names enter the SQL text unquoted, so each must be a valid identifier as it stands.
std::string insertSql(Table table, const QStringList &columns, bool replace)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return utf8(QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
                    .arg(replace ? QStringLiteral("INSERT OR REPLACE") : QStringLiteral("INSERT"),
                         QString::fromLatin1(name(table)), columns.join(QStringLiteral(", ")),
                         marks.join(QStringLiteral(", "))));
}

} // namespace

RowWriter::RowWriter(SQLite::Database &db, Table table, const QStringList &columns, bool replace)
    : m_db(db)
    , m_columns(columns)
{
    m_statement = prepare(db, insertSql(table, columns, replace));
}

RowWriter::~RowWriter()
{
    sqlite3_finalize(m_statement);
}

void RowWriter::step()
{
    const int rc = sqlite3_step(m_statement);
    // The reset comes before the check so that the writer can be used again after a failed row;
    // SQLite refuses new bindings on a statement that has been stepped but not reset.
    sqlite3_reset(m_statement);
    if (rc != SQLITE_DONE)
        throw SQLite::Exception(m_db.getHandle(), rc);
}

void RowWriter::write(const DbRow &values)
{
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        bindValue(m_statement, static_cast<int>(i + 1), values.value(m_columns.at(i)), m_buffer);
    step();
}

void RowWriter::write(const QVariantList &values)
{
    // Bindings survive a reset, so a short list must still bind NULL to its remaining columns, or
    // they would repeat the previous row's values. Surplus values are ignored.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        bindValue(m_statement, static_cast<int>(i + 1), i < values.size() ? values.at(i) : QVariant(), m_buffer);
    step();
}

} // namespace DbSql

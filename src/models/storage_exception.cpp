/*
 * Turns failures of the local store into one exception type and sorts them by SQLite result code.
 * fromSqlite() keeps the extended code when there is one and the plain code otherwise; the three
 * tests then compare the primary code, so an error that carries no code answers false to all of
 * them.
 */
#include "models/storage_exception.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

StorageException::StorageException(QString message_, std::optional<int> code_)
    : message(std::move(message_))
    , code(code_)
{
    m_what = message.toUtf8();
}

StorageException StorageException::fromSqlite(const SQLite::Exception &error)
{
    std::optional<int> code;
    if (error.getExtendedErrorCode() > 0)
        code = error.getExtendedErrorCode();
    else if (error.getErrorCode() > 0)
        code = error.getErrorCode();
    return StorageException(QString::fromUtf8(error.what()), code);
}

StorageException StorageException::closedHandle()
{
    StorageException e(QStringLiteral("The database handle is closed"));
    e.closed = true;
    return e;
}

std::optional<int> StorageException::primaryCode() const
{
    if (!code)
        return std::nullopt;
    // SQLite keeps the primary code in the low byte of an extended one: SQLITE_IOERR_READ is 266,
    // and 266 & 0xff is 10, SQLITE_IOERR.
    return *code & 0xff;
}

bool StorageException::isBusy() const
{
    const auto primary = primaryCode();
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool StorageException::isDamaged() const
{
    const auto primary = primaryCode();
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool StorageException::isEnvironment() const
{
    switch (primaryCode().value_or(0)) {
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

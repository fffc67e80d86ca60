#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace SQLite {
class Exception;
}

// The one error type of the local store. `code` is SQLite's extended result code when SQLite
// reported the failure; decoding failures and a closed handle carry none.
class StorageException : public std::exception
{
public:
    explicit StorageException(QString message, std::optional<int> code = std::nullopt);
    static StorageException fromSqlite(const SQLite::Exception &error);
    // Work given to a handle that was closed meanwhile (released, or replaced by a recovery).
    static StorageException closedHandle();

    const char *what() const noexcept override { return m_what.constData(); }

    std::optional<int> primaryCode() const;
    bool isBusy() const;    // 5 busy, 6 locked
    bool isDamaged() const; // 11 corrupt, 26 not a database
    // The machine refused: I/O, a full disk, no permission, no memory. Never the file's fault.
    bool isEnvironment() const;

    QString message;
    std::optional<int> code;
    bool closed = false;

private:
    QByteArray m_what;
};

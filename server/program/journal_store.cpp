/*
 * Keeps the applied requests and the signing secret in one SQLite file. append writes a request as
 * a row with its account and time; after a restart replayInto reads the rows back in seq order,
 * sets the model's clock to each row's time and hands the request to the model. Both sides must
 * agree on the column formats: headers as a JSON array of pairs, time as ISO text with
 * milliseconds.
 */
#include "server/program/journal_store.h"

#include "server/model/clock_part.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

QByteArray headersJson(const ServerModel::Request &request)
{
    // The account is kept beside the request; its token is not written down.
    QJsonArray headers;
    // Pairs in an array keep the order of the headers and any repeated names, which an object
    // would lose. HTTP header names ignore case, so the comparison does too.
    for (const auto &[name, value] : request.headers)
        if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) != 0)
            headers.append(QJsonArray{name, value});
    return QJsonDocument(headers).toJson(QJsonDocument::Compact);
}

std::string text(const QString &s)
{
    // A null QString becomes an empty std::string, so the NOT NULL columns get an empty text and
    // not NULL.
    return s.toStdString();
}

} // namespace

JournalStore::JournalStore(const QString &file)
    : m_db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
{
    m_db.exec("PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at each commit, so a committed request also outlasts a power
    // cut; NORMAL could lose the latest ones.
    m_db.exec("PRAGMA synchronous=FULL");
    m_db.exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value BLOB NOT NULL)");
    m_db.exec("CREATE TABLE IF NOT EXISTS applied (seq INTEGER PRIMARY KEY AUTOINCREMENT, method TEXT NOT NULL, "
              "target TEXT NOT NULL, headers TEXT NOT NULL, body BLOB NOT NULL, account TEXT NOT NULL)");
    // When each request was applied, so that applying it again gives the same times; a file
    // kept before this column has none, and its requests take the time of the restart.
    bool hasTime = false;
    SQLite::Statement columns(m_db, "PRAGMA table_info(applied)");
    while (columns.executeStep())
        hasTime = hasTime || columns.getColumn(1).getString() == "applied_at";
    // The CREATE statement above does not list applied_at, so a new file gets the column here as
    // well.
    if (!hasTime)
        m_db.exec("ALTER TABLE applied ADD COLUMN applied_at TEXT");
}

QByteArray JournalStore::secret()
{
    // The secret has to stay the same across restarts, or tokens signed earlier would no longer
    // match. Only a file without one gets 32 random bytes, filled as eight 32-bit numbers.
    SQLite::Statement read(m_db, "SELECT value FROM meta WHERE key = 'secret'");
    if (read.executeStep()) {
        const SQLite::Column value = read.getColumn(0);
        return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
    }
    QByteArray made(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(made.data()), made.size() / 4);
    SQLite::Statement write(m_db, "INSERT INTO meta (key, value) VALUES ('secret', ?)");
    write.bind(1, made.constData(), static_cast<int>(made.size()));
    write.exec();
    return made;
}

int JournalStore::replayInto(ServerModel &model)
{
    SQLite::Statement read(m_db, "SELECT method, target, headers, body, account, applied_at FROM applied ORDER BY seq");
    ClockPart &clock = model.use<ClockPart>();
    int count = 0;
    while (read.executeStep()) {
        ServerModel::Request r;
        r.method = QString::fromStdString(read.getColumn(0).getString());
        r.target = QString::fromStdString(read.getColumn(1).getString());
        // Only the target is stored, so path and query are split from it again: "/v1/x?a=1" gives
        // "/v1/x" and "a=1".
        const qsizetype q = r.target.indexOf(u'?');
        r.path = q < 0 ? r.target : r.target.left(q);
        r.query = q < 0 ? QString() : r.target.mid(q + 1);
        for (const QJsonValue &h : QJsonDocument::fromJson(QByteArray::fromStdString(read.getColumn(2).getString())).array())
            r.headers.append({h.toArray().at(0).toString(), h.toArray().at(1).toString()});
        const SQLite::Column body = read.getColumn(3);
        r.body = QByteArray(static_cast<const char *>(body.getBlob()), body.getBytes());
        const SQLite::Column at = read.getColumn(5);
        const QDateTime applied = at.isNull() ? QDateTime() : QDateTime::fromString(QString::fromStdString(at.getString()), Qt::ISODateWithMs);
        clock.set(applied.isValid() ? std::optional<QDateTime>(applied) : std::nullopt);
        model.replay(r, QString::fromStdString(read.getColumn(4).getString()));
        ++count;
    }
    // Without this, requests served after the replay would still run at the time of the last row.
    clock.set(std::nullopt);
    return count;
}

void JournalStore::append(const ServerModel::Request &request, const QString &account, const QDateTime &appliedAt)
{
    // If a bind or the insert throws, the destructor rolls back, so no part of the request stays
    // in the file.
    SQLite::Transaction transaction(m_db);
    SQLite::Statement write(m_db, "INSERT INTO applied (method, target, headers, body, account, applied_at) VALUES (?, ?, ?, ?, ?, ?)");
    write.bind(1, text(request.method));
    write.bind(2, text(request.target.isEmpty() ? request.path : request.target));
    write.bind(3, headersJson(request).toStdString());
    write.bind(4, request.body.constData(), static_cast<int>(request.body.size()));
    write.bind(5, text(account));
    // UTC with milliseconds reads back as the same instant, even if the machine's time zone
    // changes between runs.
    write.bind(6, text(appliedAt.toUTC().toString(Qt::ISODateWithMs)));
    write.exec();
    transaction.commit();
}

#include "features/decks/folder_service.h"

#include "services/api.h"
#include "services/database.h"
#include "services/database/database_sql.h"
#include "models/json_read.h"
#include "utils/clock.h"
#include "utils/diag.h"
#include "utils/iso_time.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <SQLiteCpp/Transaction.h>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[FolderService] ");

QString describe(const std::exception &e)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&e))
        return api->message;
    return QString::fromUtf8(e.what());
}

void logError(const QString &what, const std::exception &e)
{
    Diag::line(kTag + what + describe(e));
}

QJsonObject folderBody(const QString &name, const QString &color)
{
    return QJsonObject{{QStringLiteral("folderName"), name}, {QStringLiteral("folderColor"), color}};
}

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

std::optional<QJsonArray> FolderService::folderListOf(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isArray())
        return data.toArray();
    if (data.isObject()) {
        const QJsonValue folders = data.toObject().value(QStringLiteral("folders"));
        if (folders.isArray())
            return folders.toArray();
        return std::nullopt;
    }
    if (data.isUndefined() || data.isNull()) {
        const QJsonValue folders = reply.value(QStringLiteral("folders"));
        if (folders.isArray())
            return folders.toArray();
    }
    return std::nullopt;
}

bool FolderService::isSuccess(const QJsonObject &reply)
{
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (message.isString() && message.toString().toLower().contains(QLatin1String("success")))
        return true;
    return reply.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("success"));
}

QCoro::Task<QList<Folder>> FolderService::getFolders()
{
    std::optional<QList<Folder>> fromServer;
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/folder"));
        // The reply only: the request's headers carry the session.
        Diag::line(kTag + QStringLiteral("getFolders response: ") +
                   QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        const std::optional<QJsonArray> list = folderListOf(reply);
        if (!list)
            co_return QList<Folder>();
        QList<Folder> folders;
        for (const QJsonValue &item : *list) {
            if (!item.isObject())
                throw std::runtime_error("a folder item is not a map");
            folders.append(Folder::fromJson(item.toObject()));
        }
        fromServer = std::move(folders);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error getting folders: "), e);
    }
    if (!fromServer)
        co_return co_await _getFoldersFromLocal();
    co_await _saveFoldersToLocal(*fromServer);
    co_return *fromServer;
}

QCoro::Task<> FolderService::_saveFoldersToLocal(QList<Folder> folders)
{
    auto job = [folders](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        db.exec("CREATE TABLE IF NOT EXISTS folder (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_ugid TEXT UNIQUE, "
                "folder_name TEXT, folder_color TEXT DEFAULT '#6366f1', boxes_count INTEGER DEFAULT 0, time_created TEXT)");
        DbSql::exec(db, "DELETE FROM folder", {});
        DbSql::RowWriter writer(db, DbSql::Table::folder,
                                {QStringLiteral("folder_ugid"), QStringLiteral("folder_name"), QStringLiteral("folder_color"),
                                 QStringLiteral("boxes_count"), QStringLiteral("time_created")});
        for (const Folder &f : folders) {
            writer.write(QVariantList{f.folderUgid, f.folderName, f.folderColor, static_cast<qlonglong>(f.boxesCount),
                                      f.timeCreated ? QVariant(IsoTime::format(*f.timeCreated)) : QVariant()});
        }
        transaction.commit();
    };
    try {
        co_await DatabaseService::instance().run(std::move(job));
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error saving folders to local: "), e);
    }
}

QCoro::Task<QList<Folder>> FolderService::_getFoldersFromLocal()
{
    auto job = [](SQLite::Database &db) {
        QList<Folder> out;
        if (!DbSql::tableExists(db, DbSql::Table::folder))
            return out;
        SQLite::Statement query(db, "SELECT * FROM folder ORDER BY time_created DESC");
        while (query.executeStep())
            out.append(Folder::fromRow(QJsonObject::fromVariantMap(DbSql::row(query))));
        return out;
    };
    try {
        co_return co_await DatabaseService::instance().run(std::move(job));
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error getting folders from local: "), e);
    }
    co_return QList<Folder>();
}

QCoro::Task<std::optional<Folder>> FolderService::createFolder(QString name, QString color)
{
    QJsonObject reply;
    try {
        reply = co_await ApiService::get(QStringLiteral("/v1/folder"), QJsonValue(folderBody(name, color)),
                                         QStringLiteral("POST"));
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error creating folder: "), e);
        throw;
    }
    const QJsonValue ugid = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("folder_ugid"));
    if (ugid.isUndefined() || ugid.isNull())
        co_return std::nullopt;
    Folder made;
    made.folderUgid = JsonRead::textOrEmpty(ugid);
    made.folderName = name;
    made.folderColor = color;
    made.boxesCount = 0;
    made.timeCreated = Clock::instance().now();
    co_return made;
}

QCoro::Task<bool> FolderService::updateFolder(QString folderUgid, QString name, QString color)
{
    try {
        const QString path = QStringLiteral("/v1/folder/") + ApiService::pathSegment(folderUgid);
        const QJsonObject reply = co_await ApiService::get(path, QJsonValue(folderBody(name, color)), QStringLiteral("PUT"));
        co_return isSuccess(reply);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error updating folder: "), e);
        throw;
    }
}

QCoro::Task<bool> FolderService::deleteFolder(QString folderUgid)
{
    bool ok = false;
    try {
        const QString path = QStringLiteral("/v1/folder/") + ApiService::pathSegment(folderUgid);
        const QJsonObject reply = co_await ApiService::get(path, std::nullopt, QStringLiteral("DELETE"));
        ok = isSuccess(reply);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error deleting folder: "), e);
        throw;
    }
    if (!ok)
        co_return false;
    auto job = [folderUgid](SQLite::Database &db) {
        SQLite::Transaction transaction(db);
        if (DbSql::tableExists(db, DbSql::Table::folder))
            DbSql::exec(db, "DELETE FROM folder WHERE folder_ugid = ?", {folderUgid});
        DbSql::exec(db, "UPDATE box SET folder_ugid = NULL WHERE folder_ugid = ?", {folderUgid});
        transaction.commit();
    };
    try {
        co_await DatabaseService::instance().run(std::move(job));
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error deleting folder from local: "), e);
    }
    co_return true;
}

QCoro::Task<bool> FolderService::moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid)
{
    bool ok = false;
    try {
        const QString path = QStringLiteral("/v1/folder/box/") + ApiService::pathSegment(boxUgid) + QStringLiteral("/move");
        const QJsonObject body{{QStringLiteral("folderUgid"), folderUgid ? QJsonValue(*folderUgid) : QJsonValue(QJsonValue::Null)}};
        const QJsonObject reply = co_await ApiService::get(path, QJsonValue(body), QStringLiteral("PUT"));
        ok = isSuccess(reply);
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error moving box to folder: "), e);
        throw;
    }
    if (!ok)
        co_return false;
    auto job = [boxUgid, folderUgid](SQLite::Database &db) {
        DbSql::exec(db, "UPDATE box SET folder_ugid = ? WHERE box_ugid = ?", {optionalText(folderUgid), boxUgid});
    };
    try {
        co_await DatabaseService::instance().run(std::move(job));
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error updating box folder in local: "), e);
    }
    co_return true;
}

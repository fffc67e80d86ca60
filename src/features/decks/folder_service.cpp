/*
 * Runs the folder requests against the server and brings the local tables into line afterwards.
 * Reading folders falls back to the stored ones when the request fails, while the changing calls
 * log a failure and raise it to their caller. Local writes come only after the server's answer,
 * and a failed one is logged without changing the result. Creating and renaming write nothing
 * locally; a later getFolders stores the server's list.
 */
#include "features/decks/folder_service.h"

#include "models/json_read.h"
#include "services/api.h"
#include "services/database.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kTag = QStringLiteral("[FolderService] ");

// Runs a JSON request; a failure is logged with `what` and raised again.
QCoro::Task<QJsonObject> logged(const char *what, QString path, std::optional<QJsonValue> body, QString method)
{
    // The co_await has to stay inside the try: returning the task itself would let a failure of
    // the request pass this handler unlogged.
    try {
        co_return co_await ApiService::get(path, body, method);
    } catch (...) {
        Diag::line(kTag + QLatin1String(what) + Detached::describe(std::current_exception()));
        throw;
    }
}

QString folderPath(const QString &folderUgid)
{
    return QStringLiteral("/v1/folder/") + ApiService::pathSegment(folderUgid);
}

QJsonObject folderBody(const QString &name, const QString &color)
{
    return QJsonObject{{QStringLiteral("folderName"), name}, {QStringLiteral("folderColor"), color}};
}

} // namespace

// Accepts three shapes: `data` as the list, `data` as an object holding `folders`, or `folders` at
// the top when `data` is missing or null. No value means the shape was not recognised, which
// differs from a list that is empty.
std::optional<QJsonArray> FolderService::folderListOf(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isArray())
        return data.toArray();
    if (data.isObject()) {
        const QJsonValue folders = data.toObject().value(QStringLiteral("folders"));
        if (folders.isArray())
            return folders.toArray();
        // Once `data` is an object, a `folders` list at the top level is not looked at.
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
    // The message matches in any letter case and anywhere in the text, so "Folder updated
    // successfully" passes. The status below must be exactly "success".
    const QJsonValue message = reply.value(QStringLiteral("message"));
    if (message.isString() && message.toString().toLower().contains(QLatin1String("success")))
        return true;
    return reply.value(QStringLiteral("status")) == QJsonValue(QStringLiteral("success"));
}

QCoro::Task<QList<Folder>> FolderService::getFolders()
{
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/folder"));
        // The reply only: the request's headers carry the session.
        Diag::line(kTag + QStringLiteral("getFolders response: ")
                   + QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        const std::optional<QJsonArray> list = folderListOf(reply);
        // An unrecognised reply gives an empty list and leaves the stored folders alone; it does
        // not lead to the local fallback, since the request itself did not fail.
        if (!list)
            co_return QList<Folder>();
        const QList<Folder> folders = Folder::listFromJson(*list, kTag);
        // Awaited, so the store has been written, or its failure logged, before the caller gets
        // the list. A failure does not reach the catch below, which would swap the fresh list for
        // the stored one.
        co_await _saveFoldersToLocal(folders);
        co_return folders;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error getting folders: ") + Detached::describe(std::current_exception()));
    }
    // Placed after the handler because C++ allows no co_await inside a catch block. A failure of
    // this read goes to the caller.
    co_return co_await _getFoldersFromLocal();
}

QCoro::Task<> FolderService::_saveFoldersToLocal(QList<Folder> folders)
{
    try {
        co_await DatabaseService::instance().replaceDeckFolders(std::move(folders));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error saving folders to local: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<QList<Folder>> FolderService::_getFoldersFromLocal()
{
    co_return co_await DatabaseService::instance().getDeckFolders();
}

QCoro::Task<std::optional<Folder>> FolderService::createFolder(QString name, QString color)
{
    const QJsonObject reply = co_await logged("Error creating folder: ", QStringLiteral("/v1/folder"),
                                              QJsonValue(folderBody(name, color)), QStringLiteral("POST"));
    // A reply without a `data` object reads as an empty object here, so it ends as an empty
    // identifier.
    const QJsonValue ugid = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("folder_ugid"));
    const QString id = JsonRead::textOrEmpty(ugid);
    // A folder without an identifier could be named by no later call.
    if (id.isEmpty())
        co_return std::nullopt;
    // Built from the arguments and the local clock; only the identifier comes from the reply.
    Folder made;
    made.folderUgid = id;
    made.folderName = name;
    made.folderColor = color;
    made.boxesCount = 0;
    made.timeCreated = Clock::instance().now();
    co_return made;
}

QCoro::Task<bool> FolderService::updateFolder(QString folderUgid, QString name, QString color)
{
    // Two ways to fail: a request that fails raises, a reply that does not report success gives
    // false.
    const QJsonObject reply = co_await logged("Error updating folder: ", folderPath(folderUgid),
                                              QJsonValue(folderBody(name, color)), QStringLiteral("PUT"));
    co_return isSuccess(reply);
}

QCoro::Task<bool> FolderService::deleteFolder(QString folderUgid)
{
    const QJsonObject reply = co_await logged("Error deleting folder: ", folderPath(folderUgid), std::nullopt,
                                              QStringLiteral("DELETE"));
    if (!isSuccess(reply))
        co_return false;
    // The server has already deleted the folder, so a local failure must not turn the answer into
    // false.
    try {
        co_await DatabaseService::instance().deleteDeckFolder(folderUgid);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error deleting folder from local: ") + Detached::describe(std::current_exception()));
    }
    co_return true;
}

// The texts are taken by value because a coroutine outlives the call expression: references to
// temporaries would dangle after the first suspension.
QCoro::Task<bool> FolderService::moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid)
{
    const QString path = QStringLiteral("/v1/folder/box/") + ApiService::pathSegment(boxUgid) + QStringLiteral("/move");
    // No folder is sent as an explicit null, so the key is present in the body either way.
    const QJsonObject body{{QStringLiteral("folderUgid"), folderUgid ? QJsonValue(*folderUgid) : QJsonValue(QJsonValue::Null)}};
    const QJsonObject reply = co_await logged("Error moving box to folder: ", path, QJsonValue(body), QStringLiteral("PUT"));
    // Without a reported success the deck's local row keeps its old folder.
    if (!isSuccess(reply))
        co_return false;
    try {
        co_await DatabaseService::instance().updateBoxFolderUgid(boxUgid, folderUgid);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("Error updating box folder in local: ") + Detached::describe(std::current_exception()));
    }
    co_return true;
}

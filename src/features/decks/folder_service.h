#pragma once

#include "models/folder.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

// The deck folders on the server, mirrored in the local table `folder` so that the folder bar
// shows offline too. Requests are not silent: the REST client shows its toast on a failure.
// Listing never fails: a failure is logged and answers the stored folders. The changes log a
// failed request and raise it again; a local write that fails after the server's success is
// logged and the change still counts.
class FolderService
{
public:
    // The server's folders that read strictly, written to the table; on any failure the
    // table's folders.
    static QCoro::Task<QList<Folder>> getFolders();
    // The new folder, or none when the reply names no identifier. Failures are raised.
    static QCoro::Task<std::optional<Folder>> createFolder(QString name, QString color);
    static QCoro::Task<bool> updateFolder(QString folderUgid, QString name, QString color);
    // On success the folder's row goes and its decks leave it locally.
    static QCoro::Task<bool> deleteFolder(QString folderUgid);
    // None takes the deck out of its folder. On success the deck's row follows.
    static QCoro::Task<bool> moveBoxToFolder(QString boxUgid, std::optional<QString> folderUgid);

    // The folder list a reply holds, when it holds one: `data.folders`, `data` itself, or a
    // top-level `folders` when there is no `data`.
    static std::optional<QJsonArray> folderListOf(const QJsonObject &reply);
    // A reply that reports success, by its message or its status.
    static bool isSuccess(const QJsonObject &reply);

    static QCoro::Task<> _saveFoldersToLocal(QList<Folder> folders);
    static QCoro::Task<QList<Folder>> _getFoldersFromLocal();
};

#pragma once

#include "models/note_folder.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The note folders' server facade over `/v1/note-folder…`, with the failure contract of
// NoteService: reads answer the local table when the server fails, writes raise the
// server's failure and change nothing, a local write after the server accepted never fails
// the call. Log lines begin "[NoteFolderService] ".
class NoteFolderService
{
public:
    // The server's folders; a non-empty list replaces the table in one transaction.
    static QCoro::Task<QList<NoteFolder>> getFolders();
    static QCoro::Task<QList<NoteFolder>> getFoldersFromLocal();
    // None when the reply names no folder.
    static QCoro::Task<std::optional<NoteFolder>> createFolder(QString folderName, QString folderColor);
    static QCoro::Task<bool> updateFolder(QString folderUgid, QString folderName, QString folderColor);
    // The folder's row goes and its notes leave it.
    static QCoro::Task<bool> deleteFolder(QString folderUgid);
    // None takes the note out of its folder (`folderUgid` sent as null).
    static QCoro::Task<bool> moveNoteToFolder(QString noteUgid, std::optional<QString> folderUgid);
};

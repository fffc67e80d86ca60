#pragma once

#include "features/cloud_files/cloud_files.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class QWidget;

// What the drive's browser does when the user acts on a file: open it the way its kind
// needs, select it, or run an action from the menus against the drive's state. `context`
// is the browser; after every wait a handler stops quietly once it is gone.
namespace CloudFilesBrowserActions {

QCoro::Task<> onFileTap(QWidget *context, CloudFilesProvider &provider, CloudFile file, Qt::KeyboardModifiers modifiers);
QCoro::Task<> onFileSecondary(QWidget *context, CloudFilesProvider &provider, CloudFile file);
QCoro::Task<> onFileMenu(QWidget *context, CloudFilesProvider &provider, QString fileUgid, QString name,
                         std::optional<QString> folderUgid);
// "move", "addToPlaylist" or "delete" over the selection.
QCoro::Task<> onBulkAction(QWidget *context, CloudFilesProvider &provider, QString action);
void showRenameDialog(QWidget *context, CloudFilesProvider &provider, QString fileUgid, QString name);
// What a drag of `file` carries: the visible selection when it is part of one, else itself.
QList<CloudFile> dragBundleFor(const CloudFilesProvider &provider, const CloudFile &file, const QList<CloudFile> &shown);

} // namespace CloudFilesBrowserActions

#pragma once

#include "platform/directories.h"
#include "services/store_test_kit.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// What the queue tests share besides the signed-in fixture (support/signed_in_server_test.h):
// plain SQL on the store's own handle and the files of the app's folders.
namespace QueueKit {

using StoreKit::exec;
using StoreKit::query;
using StoreKit::writeFile;

inline QJsonObject json(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

inline QString inSupport(const QString &relative)
{
    return QDir(Directories::appSupport()).filePath(relative);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace QueueKit

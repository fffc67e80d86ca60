#pragma once

#include <QString>

// The app's folders. "Documents" and "temporary" are private folders inside the app's data
// folder: the app empties its documents on logout, so it never uses the user's own folder.
namespace Directories {

QString appSupport(); // QStandardPaths::AppDataLocation
QString documents();  // <appSupport>/documents
QString temporary();  // <appSupport>/tmp, mode 0700
QString config();     // QStandardPaths::AppConfigLocation (preferences and implementer settings)
QString cache();      // <GenericCacheLocation>/tavora: files the app can make again (fonts, the start's icons)

// Makes `dir` (and its parents) and answers whether it exists afterwards.
bool ensure(const QString &dir);

} // namespace Directories

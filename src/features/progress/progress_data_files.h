#pragma once

#include <QJsonObject>
#include <QString>

// The progress room's data tables kept as files, one per language, embedded with the app as
// ":/features/progress/data/<table>/<language>.json".
namespace ProgressDataFiles {

QString path(const QString &table, const QString &languageCode);
// The file's object; an empty one when the file is missing or holds no JSON object.
QJsonObject read(const QString &table, const QString &languageCode);

} // namespace ProgressDataFiles

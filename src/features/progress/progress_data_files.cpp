/*
 * Builds the resource path of a table in one language and reads that file as a JSON object,
 * logging a file that does not open.
 */
#include "features/progress/progress_data_files.h"

#include "utils/diag.h"

#include <QFile>
#include <QJsonDocument>

namespace ProgressDataFiles {

QString path(const QString &table, const QString &languageCode)
{
    return QStringLiteral(":/features/progress/data/%1/%2.json").arg(table, languageCode);
}

QJsonObject read(const QString &table, const QString &languageCode)
{
    QFile file(path(table, languageCode));
    if (!file.open(QIODevice::ReadOnly)) {
        Diag::line(QStringLiteral("[Analytics] no table ") + file.fileName());
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Text that does not parse gives a null document, so it too ends as an empty object, with no
    // log line.
    return doc.isObject() ? doc.object() : QJsonObject();
}

} // namespace ProgressDataFiles

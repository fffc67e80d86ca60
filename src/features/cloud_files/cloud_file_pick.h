#pragma once

#include "models/cloud_file.h"

#include <QList>
#include <QString>
#include <QVariant>

// How another room opens the drive's file picker without including it: the named route
// `kRoute` with these arguments, closed with the chosen files (none when dismissed).
namespace CloudFilePick {

inline const QString kRoute = QStringLiteral("cloud_files_sheet");
inline const QString kPapercraft = QStringLiteral("papercraft");
// A category ("pdf", "image", "audio" …); absent or empty lists every file.
inline const QString kFileTypeFilter = QStringLiteral("fileTypeFilter");

inline QVariant result(const QList<CloudFile> &files)
{
    return QVariant::fromValue(files);
}

// Empty for a dismissed picker.
inline QList<CloudFile> files(const QVariant &result)
{
    return result.canConvert<QList<CloudFile>>() ? result.value<QList<CloudFile>>() : QList<CloudFile>();
}

} // namespace CloudFilePick

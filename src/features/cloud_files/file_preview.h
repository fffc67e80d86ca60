#pragma once

#include "models/cloud_file.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// What the file preview shows for a file, and the work behind its buttons.
namespace FilePreview {

enum class Kind { image, text, audio, archive, external };

Kind kindOf(const CloudFile &file);
// The icon name of a category ("round/…").
QString iconOf(const QString &category);
// "" for 0 bytes (no size known), else the app's size text.
QString sizeText(qint64 bytes);

// The cached copy read as UTF-8 when there is one and it reads, else the server's content;
// none when neither gives text.
QCoro::Task<std::optional<QString>> loadText(CloudFile file);

// Downloads the file into the app's private temporary folder under its export name and
// hands that local file to the desktop's opener. The proxy address never leaves the app:
// it only opens with the session's token, which must not reach another program or a log.
// Answers whether a file was handed over.
QCoro::Task<bool> openExternally(CloudFile file);

} // namespace FilePreview

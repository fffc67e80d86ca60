#pragma once

#include <QString>

// The one way the app writes an amount of bytes, wherever it shows one: whole bytes below
// 1 KB, whole kilobytes below 1 MB, then megabytes and gigabytes with one decimal (units of
// 1024). Files, the storage meter and progress all read alike, so sizes side by side compare.
namespace ByteSizeText {

QString of(qint64 bytes);

} // namespace ByteSizeText

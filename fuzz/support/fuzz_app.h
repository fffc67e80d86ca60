#pragma once

#include "utils/diag.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every target shares: a core application for the Qt parts that want one, and the
// input as the texts and documents the app would get.
namespace FuzzApp {

inline void start()
{
    static int argc = 1;
    static char name[] = "tavora_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The readers log what they skip; a line per input would be all a run does.
    Diag::setEnabled(false);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(bytes(data, size));
}

} // namespace FuzzApp

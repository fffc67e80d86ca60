#pragma once

#include "features/pdf_editor/engine/wire_value.h"

#include <QByteArray>
#include <QString>

// The engine's request and reply bytes: little-endian numbers, UTF-8 text.
namespace WireCodec {

// Null values are left out. Throws std::invalid_argument for a value no tag can carry (a list
// mixing kinds) and for keys, names or counts past the format's limits.
QByteArray encodeRequest(const QString &name, const WireMap &fields);

// Status 0 gives {"error": message}, status 2 throws PdfCancelled, any other the fields.
// Throws PdfWireError for a length past the end or malformed UTF-8.
WireMap decodeResponse(const QByteArray &reply);

// A reply of status 1 carrying these fields (the form the engine answers with).
QByteArray encodeReply(const WireMap &fields);

} // namespace WireCodec

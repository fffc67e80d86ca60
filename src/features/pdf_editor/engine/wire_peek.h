#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Finds and rewrites the handle id in request and reply bytes without decoding them. Every
// read stays inside the bytes; only a "handleId" of tag 1 that the scan reaches counts.
namespace WirePeek {

std::optional<QString> peekRequestOp(const QByteArray &request);
std::optional<qint64> peekRequestHandleId(const QByteArray &request);
std::optional<qint64> peekResponseHandleId(const QByteArray &reply);
// Without a handle id the bytes come back unchanged.
QByteArray rewriteRequestHandleId(const QByteArray &request, qint64 id);
QByteArray rewriteResponseHandleId(const QByteArray &reply, qint64 id);
QByteArray buildCancelledResponse();

} // namespace WirePeek

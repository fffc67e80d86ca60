#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the app knows about file names and kinds: extensions, MIME types, the real type of a
// file from its first bytes, export and rename names, and path-safe segments.
namespace FileTypeUtil {

// The known extensions, lower case, in the app's order.
const QList<QString> &knownExtensions();
bool isKnownExtension(const QString &ext);
// Extension → MIME type, in table order (left column, then right).
const QList<std::pair<QString, QString>> &mimeTable();

// The extension of the name's last path segment, lower case without the dot; none when there
// is none (a leading dot of a hidden name does not count).
std::optional<QString> extOf(const QString &nameOrPath);
// The MIME type sent for an extension; "application/octet-stream" for one not in the table.
QString mimeForExt(const QString &ext);
// An extension for a MIME type (parameters after ";" ignored), aliases first.
std::optional<QString> extForMime(const QString &mimeType);
// Equal, or in one group of the same format ({jpg, jpeg}, {mpg, mpeg}, …); false when a is none.
bool sameFormat(const std::optional<QString> &a, const QString &b);

// The name to upload a local file under: a known extension keeps the name; otherwise an
// extension detected from the content is appended.
QCoro::Task<QString> resolveUploadName(QString filePath, std::optional<QString> name = std::nullopt);
// The type detected from the file's first 8192 bytes (and, for zips, its last 64 KiB), read
// on a worker of the shared pool while the caller's loop runs on.
QCoro::Task<std::optional<QString>> sniffExt(QString filePath, bool allowText);
// The same, synchronous; what the coroutine runs.
std::optional<QString> sniffFile(const QString &filePath, bool allowText);
// The type the head of a file shows, given the file's whole length.
std::optional<QString> _sniffHead(const QByteArray &head, qint64 length);
std::optional<QString> _officeKind(const QByteArray &bytes);
bool _looksLikeText(const QByteArray &head, bool truncated);

// The file name an export of a cloud file is written under, from its original name, file type
// and MIME type.
QString exportName(const QString &originalFilename, const QString &fileType, const QString &mimeType);
// A text safe as one segment of a local path: "/", "\", ":" and control characters become
// "_"; an empty text, "." and ".." become "_". Every name the app builds from a server
// identifier or a user's file name goes through here before it touches the disk.
QString sanitizeSegment(const QString &text);
// The name to rename to: the current name's known extension is kept as written there.
QString keepExtension(const QString &currentName, const QString &newName);

} // namespace FileTypeUtil

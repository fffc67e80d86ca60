#pragma once

#include <QString>

// What the app knows about file names and kinds.
namespace FileTypeUtil {

// A text safe as one segment of a local path: "/", "\", ":" and control characters become
// "_"; an empty text, "." and ".." become "_". Every name the app builds from a server
// identifier or a user's file name goes through here before it touches the disk.
QString sanitizeSegment(const QString &text);

} // namespace FileTypeUtil

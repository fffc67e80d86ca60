#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Files that are replaced whole or not at all. The new content goes into a hidden file beside
// the target (".<name>.part", made anew, never through a link), is flushed to the disk, and
// only then renamed over the target; the folder is flushed too, so the rename lasts. A crash
// or a kill at any point leaves the old file or the new one under the target's name, never a
// part. Every failure raises std::runtime_error and leaves the old file as it was.
namespace AtomicFile {

// The hidden name a write of `target` uses until its rename. A part left by a killed write
// is replaced by the next write of the same target.
QString partOf(const QString &target);

void write(const QString &target, const QByteArray &bytes);
void copy(const QString &source, const QString &target);
// Renames `source` onto `target` (flushing it first) when both lie on one volume; else copies
// it over and removes the source.
void move(const QString &source, const QString &target);
// The general form: `fill` writes the whole content to the open descriptor and answers
// whether it could.
void fill(const QString &target, const std::function<bool(int fd)> &fill);

// Writes all of `size` bytes at `data` to `fd`, through interruptions; false on an error.
bool writeAll(int fd, const char *data, qint64 size);

} // namespace AtomicFile

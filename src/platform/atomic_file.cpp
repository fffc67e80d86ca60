/*
 * Replaces files by filling a hidden part and renaming it over the target. write() and copy()
 * differ only in where the bytes come from: both pass a callback to fill(), which owns the part
 * from creation to rename or removal. move() renames the source directly and falls back to copy()
 * across volumes. Callbacks report trouble by returning false, which fill() turns into an
 * exception.
 */
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The message carries the file's name without its folder.
[[noreturn]] void fail(const char *what, const QString &path)
{
    throw std::runtime_error(std::string(what) + " " + QFileInfo(path).fileName().toStdString());
}

// Best effort: the rename has already happened by now, so a folder that cannot be opened or
// flushed raises nothing.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

namespace AtomicFile {

// "/a/notes.txt" gives "/a/.notes.txt.part". Sharing the target's folder keeps both on one volume,
// which rename() needs.
QString partOf(const QString &target)
{
    const QFileInfo info(target);
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".part"));
}

// write() may take less than asked: if 10 of 25 bytes go out, the next round offers the other 15.
// A size of 0 succeeds without a call.
bool writeAll(int fd, const char *data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void fill(const QString &target, const std::function<bool(int fd)> &fill)
{
    if (QFileInfo(target).fileName().isEmpty())
        fail("no file name in", target);
    const QByteArray part = native(partOf(target));
    // A part a killed write left goes first; whatever has the name is never followed.
    ::unlink(part.constData());
    // The part becomes the target, so the target ends up with mode 0600 whatever the old file had.
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot make the part of", target);
    bool ok = fill(fd);
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed step; its own error also stops the
    // rename.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(part.constData(), native(target).constData()) != 0) {
        ::unlink(part.constData());
        fail("cannot write", target);
    }
    syncFolderOf(target);
}

void write(const QString &target, const QByteArray &bytes)
{
    fill(target, [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); });
}

void copy(const QString &source, const QString &target)
{
    const int in = ::open(native(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail("cannot read", source);
    // fill() throws on failure, and the source descriptor has to be closed on that path too.
    try {
        fill(target, [in](int fd) {
            QByteArray chunk(256 * 1024, Qt::Uninitialized);
            for (;;) {
                const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return false;
                if (n == 0)
                    return true;
                if (!writeAll(fd, chunk.constData(), n))
                    return false;
            }
        });
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

void move(const QString &source, const QString &target)
{
    const QByteArray from = native(source);
    // A source that is itself a symbolic link is refused.
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        fail("cannot read", source);
    // The content reaches the disk before the name does.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced)
        fail("cannot flush", source);
    if (::rename(from.constData(), native(target).constData()) == 0) {
        // The new name is in one folder and the removed one may be in another, so both are
        // flushed.
        syncFolderOf(target);
        syncFolderOf(source);
        return;
    }
    if (errno != EXDEV)
        fail("cannot move onto", target);
    // Throws on failure, so the source is removed only after the target is complete.
    copy(source, target);
    ::unlink(from.constData());
}

} // namespace AtomicFile

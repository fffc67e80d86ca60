// Exports of cached files and folder trees for dragging out of the app. The copying runs on
// a worker thread, so a large tree never holds up the window; every export goes into a new
// folder of the drag-out state's base, made exclusively.
#include "features/cloud_files/cloud_file_cache_service.h"

#include "features/cloud_files/desktop_drag_out.h"
#include "platform/directories.h"
#include "services/database.h"
#include "services/database/database_sql.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "utils/iso_time.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <SQLiteCpp/Statement.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

const QString kTag = QStringLiteral("[CloudCache] ");

// A failure of the file system while writing an export.
struct FsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fsFail(const char *what, const QByteArray &path)
{
    throw FsError(std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno));
}

void makeDir(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0755) != 0 && errno != EEXIST)
        fsFail("cannot make", path);
}

// The source of a copy, or -1 when it does not exist.
int openSource(const QByteArray &from)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && errno != ENOENT)
        fsFail("cannot read", from);
    return in;
}

// Copies the open `in` (and closes it) to the new file `to`, made exclusively and never
// through a link.
void copyInto(int in, const QByteArray &to)
{
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        fsFail("cannot make", to);
    }
    bool ok = true;
    bool kernelCopy = true;
    static thread_local std::vector<char> buffer;
    for (;;) {
        ssize_t n;
        if (kernelCopy) {
            n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            buffer.resize(256 * 1024);
            n = ::read(in, buffer.data(), buffer.size());
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    n = -1;
                    break;
                }
                done += w;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
    }
    const int savedErrno = errno;
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        errno = savedErrno;
        fsFail("cannot copy to", to);
    }
}

// false when `from` does not exist.
bool copyFile(const QByteArray &from, const QByteArray &to)
{
    const int in = openSource(from);
    if (in < 0)
        return false;
    copyInto(in, to);
    return true;
}

// The names one directory of an export has handed out, compared in lower case.
class Names
{
public:
    QString unique(const QString &name, bool asFolder)
    {
        const qsizetype dot = asFolder ? -1 : name.lastIndexOf(u'.');
        const QString ext = dot > 0 ? name.mid(dot) : QString();
        const QString stem = dot > 0 ? name.left(dot) : name;
        QString tried = name;
        for (int n = 2; m_used.contains(tried.toLower()); ++n)
            tried = stem + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') + ext;
        m_used.insert(tried.toLower());
        return tried;
    }

private:
    QSet<QString> m_used;
};

// What one folder tree is written from: rows by folder, in table order.
struct Tree {
    QString cacheDir;
    QHash<QString, QList<const CloudFile *>> filesIn;
    QHash<QString, QList<const FileFolder *>> foldersIn;
    QSet<QString> visited; // folder rows naming each other as parents are written once
    bool requireAll = false; // a file without a copy (or still queued) ends the export
};

// The export met a file without a cached copy while every file was required.
struct NotCached {
};

void fill(Tree &tree, const QString &folderUgid, const QString &dir)
{
    if (tree.visited.contains(folderUgid))
        return;
    tree.visited.insert(folderUgid);
    Names names;
    for (const CloudFile *f : tree.filesIn.value(folderUgid)) {
        const bool provisional = f->fileUgid.startsWith(QLatin1String("local_"));
        if (tree.requireAll && (provisional || f->pendingOp))
            throw NotCached{};
        if (provisional)
            continue;
        const QString source = tree.cacheDir + QLatin1Char('/') + CloudFileCacheService::_key(*f);
        const QString name = FileTypeUtil::exportName(f->originalFilename, f->fileType, f->mimeType);
        // A file without a cached copy is skipped and takes no name.
        const int in = openSource(QFile::encodeName(source));
        if (in < 0 && tree.requireAll)
            throw NotCached{};
        if (in < 0)
            continue;
        copyInto(in, QFile::encodeName(dir + QLatin1Char('/') + names.unique(name, false)));
    }
    for (const FileFolder *child : tree.foldersIn.value(folderUgid)) {
        if (tree.visited.contains(child->folderUgid))
            continue;
        const QString sub = dir + QLatin1Char('/') + names.unique(FileTypeUtil::sanitizeSegment(child->folderName), true);
        makeDir(QFile::encodeName(sub));
        fill(tree, child->folderUgid, sub);
    }
}

struct Written {
    std::optional<QString> dir;
    QString error; // a file-system failure
    bool notCached = false;
};

void removeTree(const QByteArray &path);

Written writeTree(FileFolder folder, QList<CloudFile> files, QList<FileFolder> folders, QString base, QString cacheDir,
                  bool requireAll)
{
    Written out;
    try {
        Tree tree;
        tree.cacheDir = std::move(cacheDir);
        tree.requireAll = requireAll;
        for (const CloudFile &f : files)
            tree.filesIn[f.folderUgid.value_or(QString())].append(&f);
        for (const FileFolder &f : folders)
            if (f.parentFolderUgid)
                tree.foldersIn[*f.parentFolderUgid].append(&f);
        if (!QDir().mkpath(base))
            throw FsError("cannot make " + base.toStdString());
        const QString dir = QDir(base).filePath(FileTypeUtil::sanitizeSegment(folder.folderName));
        makeDir(QFile::encodeName(dir));
        fill(tree, folder.folderUgid, dir);
        out.dir = dir;
    } catch (const FsError &e) {
        out.error = QString::fromStdString(e.what());
    } catch (const NotCached &) {
        // What was written so far goes: the folder is not exported at all.
        out.notCached = true;
        removeTree(QFile::encodeName(base));
    }
    return out;
}

// The folder and everything below it, by the rows' parents.
QSet<QString> subtreeOf(const QString &folderUgid, const QList<FileFolder> &folders)
{
    QHash<QString, QStringList> children;
    for (const FileFolder &f : folders)
        if (f.parentFolderUgid)
            children[*f.parentFolderUgid].append(f.folderUgid);
    QSet<QString> out{folderUgid};
    QStringList todo{folderUgid};
    while (!todo.isEmpty())
        for (const QString &child : children.value(todo.takeLast()))
            if (!out.contains(child)) {
                out.insert(child);
                todo.append(child);
            }
    return out;
}

// Whether every file of the subtree has a cached copy, by one listing of the cache folder.
bool fullyCached(const QString &folderUgid, const QList<CloudFile> &files, const QList<FileFolder> &folders,
                 const QString &cacheDir)
{
    const QSet<QString> tree = subtreeOf(folderUgid, folders);
    QSet<QString> present;
    bool listed = false;
    for (const CloudFile &f : files) {
        if (!f.folderUgid || !tree.contains(*f.folderUgid))
            continue;
        if (f.pendingOp || f.fileUgid.startsWith(QLatin1String("local_")))
            return false;
        if (!listed) {
            const QStringList names = QDir(cacheDir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
            present = QSet<QString>(names.cbegin(), names.cend());
            listed = true;
        }
        if (!present.contains(CloudFileCacheService::_key(f)))
            return false;
    }
    return true;
}

// Deletes `path` and, when it is a real folder, everything in it; a link is deleted as the
// link, never followed.
void removeTree(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.constData());
        return;
    }
    if (DIR *dir = ::opendir(path.constData())) {
        QList<QByteArray> entries;
        while (const dirent *e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                entries.append(path + '/' + e->d_name);
        }
        ::closedir(dir);
        for (const QByteArray &entry : entries)
            removeTree(entry);
    }
    ::rmdir(path.constData());
}

// Entries of the base older than `cutoffMs` whose names are an export's; answers a failure
// that ended the run, empty when none did.
QString prune(const QString &base, qint64 cutoffMs)
{
    const QByteArray native = QFile::encodeName(base);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return errno == ENOENT || errno == ENOTDIR ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    QList<QByteArray> old;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!name.startsWith("drag_") && !name.startsWith("tavo_drag_"))
            continue;
        const QByteArray path = native + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            continue;
        const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
        if (modifiedMs < cutoffMs)
            old.append(path);
    }
    ::closedir(dir);
    for (const QByteArray &path : old)
        removeTree(path);
    return QString();
}

// The file rows with only what an export reads, in table order. One statement without the
// generic row maps: a drive of tens of thousands of files spends most of an export here
// otherwise.
QList<CloudFile> exportRows(SQLite::Database &db)
{
    QList<CloudFile> out;
    if (!DbSql::tableExists(db, DbSql::Table::cloud_file))
        return out;
    SQLite::Statement query(db, "SELECT file_ugid, original_filename, file_type, mime_type, time_uploaded, folder_ugid, "
                                "pending_op FROM cloud_file ORDER BY rowid");
    auto text = [&query](int i) { return query.getColumn(i).isNull() ? QString() : DbSql::text(query.getColumn(i)); };
    auto optional = [&query, &text](int i) { return query.getColumn(i).isNull() ? std::nullopt : std::optional<QString>(text(i)); };
    while (query.executeStep()) {
        CloudFile f;
        f.fileUgid = text(0);
        f.originalFilename = text(1);
        f.fileType = text(2);
        f.mimeType = text(3);
        if (query.getColumn(4).isText())
            f.timeUploaded = IsoTime::parse(text(4));
        f.folderUgid = optional(5);
        f.pendingOp = optional(6);
        out.append(std::move(f));
    }
    return out;
}

QCoro::Task<QList<CloudFile>> readFileRows()
{
    auto read = [](SQLite::Database &db) { return exportRows(db); };
    co_return co_await DatabaseService::instance().run(std::move(read));
}

} // namespace

QCoro::Task<bool> CloudFileCacheService::isFolderFullyCached(QString folderUgid)
{
    const QList<FileFolder> folders = co_await DatabaseService::instance().getFileFolders();
    const QList<CloudFile> files = co_await readFileRows();
    QFuture<bool> checking = QtConcurrent::run(fullyCached, folderUgid, files, folders, _cacheDir());
    co_return co_await checking;
}

QCoro::Task<std::optional<QString>> CloudFileCacheService::exportFolderTree(FileFolder folder)
{
    try {
        const QList<FileFolder> folders = co_await DatabaseService::instance().getFileFolders();
        const QList<CloudFile> files = co_await readFileRows();
        Detached::start(pruneDragExports(), kTag);
        // Whether everything is cached is learnt while writing: a file without a copy ends
        // the export and takes what was written with it, so the copies are looked up once.
        const QString base = DesktopDragOut::makeExportFolder(QStringLiteral("tavo_drag_"));
        QFuture<Written> running = QtConcurrent::run(writeTree, folder, files, folders, base, _cacheDir(), true);
        const Written written = co_await running;
        if (!written.error.isEmpty())
            Diag::line(kTag + QStringLiteral("folder export failed: ") + written.error);
        co_return written.dir;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("folder export failed: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> CloudFileCacheService::writeFolderTree(FileFolder folder, QList<CloudFile> files,
                                                                           QList<FileFolder> folders, QString base)
{
    QFuture<Written> running = QtConcurrent::run(writeTree, folder, files, folders, base, _cacheDir(), false);
    const Written written = co_await running;
    if (!written.error.isEmpty())
        Diag::line(kTag + QStringLiteral("folder export failed: ") + written.error);
    co_return written.dir;
}

namespace {

// One file's export into a new folder; answers the path, or the failure.
std::pair<std::optional<QString>, QString> copyExport(const QString &source, const QString &dir, const QString &name)
{
    const QString target = QDir(dir).filePath(name);
    try {
        if (copyFile(QFile::encodeName(source), QFile::encodeName(target)))
            return {target, QString()};
        removeTree(QFile::encodeName(dir));
        return {std::nullopt, QStringLiteral("the file to export is gone")};
    } catch (const FsError &e) {
        removeTree(QFile::encodeName(dir));
        return {std::nullopt, QString::fromStdString(e.what())};
    }
}

} // namespace

QCoro::Task<std::optional<QString>> CloudFileCacheService::exportFile(CloudFile file, std::optional<QString> sourcePath)
{
    try {
        const std::optional<QString> source = sourcePath ? sourcePath : getCachedPath(file);
        if (!source)
            co_return std::nullopt;
        Detached::start(pruneDragExports(), kTag);
        const QString dir = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
        const QString name = FileTypeUtil::exportName(file.originalFilename, file.fileType, file.mimeType);
        QFuture<std::pair<std::optional<QString>, QString>> running = QtConcurrent::run(copyExport, *source, dir, name);
        const std::pair<std::optional<QString>, QString> made = co_await running;
        if (!made.first)
            throw std::runtime_error(made.second.toStdString());
        DesktopDragOut::registerPath(*made.first, file.fileUgid);
        co_return made.first;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("file export failed: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

std::optional<QString> CloudFileCacheService::exportFileNow(const CloudFile &file, std::optional<QString> sourcePath)
{
    try {
        const std::optional<QString> source = sourcePath ? sourcePath : getCachedPath(file);
        if (!source)
            return std::nullopt;
        Detached::start(pruneDragExports(), kTag);
        const QString dir = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
        const auto made = copyExport(*source, dir, FileTypeUtil::exportName(file.originalFilename, file.fileType, file.mimeType));
        if (!made.first)
            throw std::runtime_error(made.second.toStdString());
        DesktopDragOut::registerPath(*made.first, file.fileUgid);
        return made.first;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("file export failed: ") + Detached::describe(std::current_exception()));
    }
    return std::nullopt;
}

std::optional<QString> CloudFileCacheService::exportFolderTreeNow(const FileFolder &folder, const QList<CloudFile> &files,
                                                                  const QList<FileFolder> &folders)
{
    try {
        Detached::start(pruneDragExports(), kTag);
        const QString base = DesktopDragOut::makeExportFolder(QStringLiteral("tavo_drag_"));
        const Written written = writeTree(folder, files, folders, base, _cacheDir(), true);
        if (!written.error.isEmpty())
            Diag::line(kTag + QStringLiteral("folder export failed: ") + written.error);
        return written.dir;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("folder export failed: ") + Detached::describe(std::current_exception()));
    }
    return std::nullopt;
}

QCoro::Task<> CloudFileCacheService::pruneDragExports()
{
    const QString base = QDir(Directories::temporary()).filePath(QStringLiteral("tavo_dl"));
    const qint64 cutoff = Clock::instance().nowMs() - kDragExportMaxAgeMs;
    QFuture<QString> running = QtConcurrent::run(prune, base, cutoff);
    const QString error = co_await running;
    if (!error.isEmpty())
        Diag::line(kTag + QStringLiteral("prune drag exports failed: ") + error);
}

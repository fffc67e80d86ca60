/*
 * Removes the direct entries of one folder after another and reports whether the work ran to its
 * end. The path is first looked at without following links, then made canonical, and each entry is
 * checked against that canonical root before it goes. The first entry that fails ends its own
 * folder, while the list carries on with the next.
 */
#include "services/folder_wipe.h"

#include "utils/diag.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <filesystem>
#include <system_error>

namespace FolderWipe {

namespace {

namespace fs = std::filesystem;

const QString kTag = QStringLiteral("[FolderWipe] ");

fs::path pathOf(const QString &folder)
{
    return fs::path(folder.toStdString());
}

QString textOf(const fs::path &path)
{
    return QString::fromStdString(path.string());
}

// Whether `entry` is a direct entry of `root` once every link above it is resolved.
bool liesIn(const fs::path &entry, const fs::path &root)
{
    std::error_code error;
    const fs::path parent = fs::canonical(entry.parent_path(), error);
    return !error && parent == root;
}

} // namespace

Outcome emptyNow(const QString &folder)
{
    Outcome outcome;
    std::error_code error;
    const fs::path given = pathOf(folder);
    // symlink_status reports on the link itself, so a folder that is a link is seen here, before
    // canonical() would resolve it. A missing folder leaves complete true.
    const fs::file_status status = fs::symlink_status(given, error);
    if (error || status.type() == fs::file_type::not_found)
        return outcome;
    if (status.type() == fs::file_type::symlink) {
        Diag::line(kTag + QStringLiteral("left a folder that is a link: ") + folder);
        return outcome;
    }
    if (status.type() != fs::file_type::directory)
        return outcome;
    const fs::path root = fs::canonical(given, error);
    if (error) {
        outcome.complete = false;
        return outcome;
    }
    fs::directory_iterator it(root, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path entry = it->path();
        // The type is the entry's own: a link to a folder counts as a link and is unlinked alone.
        const fs::file_type type = it->symlink_status(error).type();
        if (error)
            break;
        if (!liesIn(entry, root)) {
            Diag::line(kTag + QStringLiteral("left an entry outside the folder: ") + textOf(entry));
            outcome.complete = false;
            return outcome;
        }
        if (type == fs::file_type::symlink || type == fs::file_type::regular) {
            fs::remove(entry, error);
        } else if (type == fs::file_type::directory) {
            // Links inside are removed, never followed.
            fs::remove_all(entry, error);
        } else {
            continue;
        }
        if (error)
            break;
        // A folder counts once, however many files it held.
        ++outcome.removed;
    }
    if (error) {
        Diag::line(kTag + QStringLiteral("stopped in %1: %2").arg(folder, QString::fromStdString(error.message())));
        outcome.complete = false;
    }
    return outcome;
}

QCoro::Task<bool> empty(QStringList folders)
{
    QFuture<bool> work = QtConcurrent::run([folders] {
        bool complete = true;
        // emptyNow stands left of && so that it runs even after an earlier folder came back
        // incomplete.
        for (const QString &folder : folders)
            complete = emptyNow(folder).complete && complete;
        return complete;
    });
    co_return co_await work;
}

} // namespace FolderWipe

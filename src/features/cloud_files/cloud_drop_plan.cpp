/*
 * Sorts dropped paths into uploads and moves without changing a file; an export that names a
 * listed file stands for itself or its whole selection.
 */
#include "features/cloud_files/cloud_drop_plan.h"

#include <QFileInfo>

CloudDropPlan CloudDropPlan::make(const QStringList &paths, const Ownership &ownership, const std::optional<QString> &targetFolder,
                                  const QList<CloudFile> &files, const QStringList &selected)
{
    CloudDropPlan plan;
    QStringList moving;
    for (const QString &path : paths) {
        const auto [fileUgid, own] = ownership(path);
        if (!own) {
            // Folders and paths that are gone are not uploaded.
            const QFileInfo info(path);
            if (info.exists() && info.isFile())
                plan.uploads.append(path);
            continue;
        }
        if (!fileUgid || !targetFolder)
            continue;
        const auto found = std::find_if(files.begin(), files.end(), [&](const CloudFile &f) { return f.fileUgid == *fileUgid; });
        if (found == files.end())
            continue;
        QList<CloudFile> group;
        // The group follows the order of `files`, not of `selected`. Dragging three selected files
        // drops three paths, each of which builds this same group.
        if (selected.size() >= 2 && selected.contains(*fileUgid)) {
            for (const CloudFile &f : files)
                if (selected.contains(f.fileUgid))
                    group.append(f);
        } else {
            group.append(*found);
        }
        // A selection that is partly in the target still goes in whole, the files already there
        // included.
        const bool allThere = std::all_of(group.begin(), group.end(), [&](const CloudFile &f) { return f.folderUgid == targetFolder; });
        if (allThere)
            continue;
        for (const CloudFile &f : group) {
            // Keeps a file that several paths lead to from being listed twice.
            if (!moving.contains(f.fileUgid)) {
                moving.append(f.fileUgid);
                plan.moves.append(f);
            }
        }
    }
    return plan;
}

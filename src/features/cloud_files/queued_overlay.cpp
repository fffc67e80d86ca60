/*
 * Sorts queued outbox rows by kind into lookup tables keyed by item, then replays them on copies
 * of the listed records. Deletions are tested first, then renames and moves are made, and the
 * resulting folder goes through one last check for a queued deletion. That order decides what a
 * record shows when several rows touch it. The tables are filled once, in the constructor, from
 * rows that merged() can put in order.
 */
#include "features/cloud_files/queued_overlay.h"

#include <QJsonValue>

#include <algorithm>

namespace {

// A missing, null or empty id all give nullopt, which stands for the top level.
std::optional<QString> folderOf(const QJsonValue &v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

} // namespace

QueuedOverlay::QueuedOverlay(const QList<OutboxService::QueuedOp> &ops)
{
    // Rows are taken in the order given and a later one overwrites an earlier one: after renames
    // to "a" and then "b", the name shown is "b".
    for (const OutboxService::QueuedOp &op : ops) {
        const QJsonObject &p = op.payload;
        const QString item = op.item();
        if (item.isEmpty())
            continue;
        // Recorded before the kind is looked at, so rows of kinds not handled below count as
        // naming their item too.
        m_named.insert(item);
        if (op.opType == OutboxOp::renameFile) {
            m_names.insert(item, p.value(QStringLiteral("newName")).toString());
        } else if (op.opType == OutboxOp::moveFile) {
            m_moves.insert(item, folderOf(p.value(QStringLiteral("folderUgid"))));
        } else if (op.opType == OutboxOp::deleteFile) {
            m_deletedFiles.insert(item);
        } else if (op.opType == OutboxOp::updateFolder) {
            m_folders[item].name = p.value(QStringLiteral("name")).toString();
            m_folders[item].color = p.value(QStringLiteral("color")).toString();
        } else if (op.opType == OutboxOp::moveFolder) {
            // Sets the outer optional even when folderOf gives nullopt, so a move to the top level
            // stays distinct from no move at all.
            m_folders[item].parent = folderOf(p.value(QStringLiteral("parentFolderUgid")));
        } else if (op.opType == OutboxOp::deleteFolder) {
            m_deletedFolders.insert(item);
        }
    }
}

QList<OutboxService::QueuedOp> QueuedOverlay::merged(const QList<OutboxService::QueuedOp> &before,
                                                     const QList<OutboxService::QueuedOp> &after)
{
    QList<OutboxService::QueuedOp> out = before;
    QSet<qint64> seen;
    for (const OutboxService::QueuedOp &op : before)
        seen.insert(op.id);
    for (const OutboxService::QueuedOp &op : after)
        if (!seen.contains(op.id))
            out.append(op);
    // Restores queue order by id: reads holding 3, 5 and 5, 7 give 3, 5, 7.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    return out;
}

std::optional<QString> QueuedOverlay::topLevelFor(const std::optional<QString> &folder) const
{
    // What a deleted folder held is at the top level, as the server puts it there.
    if (folder && m_deletedFolders.contains(*folder))
        return std::nullopt;
    return folder;
}

QList<CloudFile> QueuedOverlay::files(const QList<CloudFile> &listed) const
{
    QList<CloudFile> out;
    for (CloudFile f : listed) {
        if (m_deletedFiles.contains(f.fileUgid))
            continue;
        if (const auto name = m_names.constFind(f.fileUgid); name != m_names.cend())
            f.originalFilename = *name;
        if (const auto move = m_moves.constFind(f.fileUgid); move != m_moves.cend())
            f.folderUgid = *move;
        // Runs after the move: a file moved out of a deleted folder keeps its new place, one moved
        // into it goes to the top level.
        f.folderUgid = topLevelFor(f.folderUgid);
        out.append(std::move(f));
    }
    return out;
}

QList<FileFolder> QueuedOverlay::folders(const QList<FileFolder> &listed) const
{
    QList<FileFolder> out;
    for (FileFolder f : listed) {
        if (m_deletedFolders.contains(f.folderUgid))
            continue;
        if (const auto change = m_folders.constFind(f.folderUgid); change != m_folders.cend()) {
            if (change->name)
                f.folderName = *change->name;
            if (change->color)
                f.folderColor = *change->color;
            // Tests the outer optional only; the inner one may be empty, which clears the parent.
            if (change->parent)
                f.parentFolderUgid = *change->parent;
        }
        f.parentFolderUgid = topLevelFor(f.parentFolderUgid);
        out.append(std::move(f));
    }
    return out;
}

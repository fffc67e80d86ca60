#pragma once

#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "services/outbox.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the queue still owes the server, laid over what the server lists: a listing read while
// the learner's changes wait in the queue shows them made, never undone. Queued renames and
// moves are made on the listed records, and what the queue deletes is left out.
class QueuedOverlay
{
public:
    explicit QueuedOverlay(const QList<OutboxService::QueuedOp> &ops);
    // The rows of two reads of the queue, each row once, in queue order: the rows of a read
    // before a listing left, and of one after it came, both count.
    static QList<OutboxService::QueuedOp> merged(const QList<OutboxService::QueuedOp> &before,
                                                 const QList<OutboxService::QueuedOp> &after);

    QList<CloudFile> files(const QList<CloudFile> &listed) const;
    QList<FileFolder> folders(const QList<FileFolder> &listed) const;
    // The files and folders a queued row is about: their local rows stay while a listing
    // lacks them, as the queue has not settled them yet.
    const QSet<QString> &named() const { return m_named; }
    // A folder deletion waits: files the server still lists inside it are at the top level.
    bool deletesFolders() const { return !m_deletedFolders.isEmpty(); }

private:
    struct FolderChange {
        std::optional<QString> name;
        std::optional<QString> color;
        std::optional<std::optional<QString>> parent;
    };

    std::optional<QString> topLevelFor(const std::optional<QString> &folder) const;

    QHash<QString, QString> m_names;
    QHash<QString, std::optional<QString>> m_moves;
    QSet<QString> m_deletedFiles;
    QHash<QString, FolderChange> m_folders;
    QSet<QString> m_deletedFolders;
    QSet<QString> m_named;
};

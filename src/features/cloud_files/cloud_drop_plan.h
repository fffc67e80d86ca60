#pragma once

#include "models/cloud_file.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// What a drop of paths onto the drive tab does: outside regular files are uploaded; the
// app's own drag exports are never uploaded again: one that names a known file, dropped on a
// folder tile, moves that file (or the whole selection of two or more it belongs to) there.
struct CloudDropPlan {
    // An export's file id, if it names one, and whether the path is one of the app's own.
    using Ownership = std::function<std::pair<std::optional<QString>, bool>(const QString &path)>;

    QStringList uploads;
    QList<CloudFile> moves;

    static CloudDropPlan make(const QStringList &paths, const Ownership &ownership, const std::optional<QString> &targetFolder,
                              const QList<CloudFile> &files, const QStringList &selected);
};

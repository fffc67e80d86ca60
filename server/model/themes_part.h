#pragma once

#include "server/model/server_model.h"

#include <QString>
#include <QStringList>

// The theme packs as the server hands them out: GET /themes/<folder>/<file>, a plain public
// file from one of the three pack folders under a root folder on disk. Nothing else under the
// root is reachable: the folder must be a pack's and the file one plain name of a regular file
// that really lies in that folder.
class ThemesPart : public ServerModel::Part
{
public:
    explicit ThemesPart(ServerModel &model);

    static const QStringList &folders();

    // The folder that holds fantasy/, anime/ and papercraft/; none set: every file is missing.
    void setRoot(const QString &root);
    QString root() const;

    // The file on disk that `folder` and `file` name, or "" when they name none that is served.
    QString fileFor(const QString &folder, const QString &file) const;

private:
    ServerModel &m_model;
    QString m_root;
};

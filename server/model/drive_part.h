#pragma once

#include "server/model/server_model.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

// The server's cloud drive: folders, and files with their content and annotations.
class DrivePart : public ServerModel::Part
{
public:
    struct Folder {
        QString ugid;
        QString name;
        QString color;
        std::optional<QString> parent;
    };
    struct File {
        QString ugid;
        QString name;
        std::optional<QString> folder;
        QString source = QStringLiteral("cloud");
        QByteArray content;
        QString mimeType; // as the upload's part gave it
        QJsonArray annotations;
        QString timeUploaded;
    };

    explicit DrivePart(ServerModel &model);

    QString addFolder(const QString &name, std::optional<QString> parent = std::nullopt);
    QString addFile(const QString &name, const QByteArray &content, std::optional<QString> folder = std::nullopt);

    QList<Folder> folders() const;
    QList<File> files() const;
    std::optional<Folder> folderNamed(const QString &name) const;
    std::optional<File> fileNamed(const QString &name) const;
    // A file as the server's lists give it.
    static QJsonObject fileJson(const File &file);

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response listFolders(const Call &call) const;
    Response createFolder(const Call &call);
    Response changeFolder(const Call &call);
    Response listFiles(const Call &call) const;
    Response upload(const Call &call);
    Response changeFile(const Call &call);

    QString nextUgid(const char *kind);
    void deleteFolderTree(const QString &ugid); // its files and subfolders move to the top level
    bool folderExists(const std::optional<QString> &ugid) const;

    ServerModel &m_model;
    QList<Folder> m_folders;
    QList<File> m_files;
    int m_nextId = 1;
};

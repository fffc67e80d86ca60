#pragma once

#include "server/model/server_model.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class DecksPart;

// The server's deck folders and the deck editor's routes: folders listed, made, renamed,
// recoloured and deleted, decks moved between them, and decks created and changed. New decks
// join the deck list (DecksPart), so they come back with the next sync.
class DeckEditingPart : public ServerModel::Part
{
public:
    explicit DeckEditingPart(ServerModel &model);

    // A folder as the sample data has it; its ugid.
    QString addFolder(const QString &name, const QString &color);
    // Files an existing deck in a folder (none takes it out).
    bool fileDeck(const QString &boxUgid, const QString &folderUgid);

    QList<QJsonObject> folders() const;
    // The ugid the last created deck got ("" before any).
    QString lastCreatedBox() const;

private:
    struct Folder {
        QString ugid;
        QString name;
        QString color;
        QString created;
    };

    ServerModel::Response list(const ServerModel::Call &call) const;
    ServerModel::Response create(const ServerModel::Call &call);
    ServerModel::Response update(const ServerModel::Call &call);
    ServerModel::Response remove(const ServerModel::Call &call);
    ServerModel::Response move(const ServerModel::Call &call);
    ServerModel::Response createBox(const ServerModel::Call &call);
    ServerModel::Response updateBox(const ServerModel::Call &call);

    QJsonObject json(const Folder &folder) const;
    // Stamps from a counter, so a replay of the journal gives the same ones.
    QString nextStamp();

    ServerModel &m_model;
    DecksPart &m_decks;
    QList<Folder> m_folders;
    QMap<QString, QString> m_folderOf; // box_ugid -> folder_ugid
    int m_nextFolder = 1;
    int m_nextBox = 1;
    int m_stamps = 0;
    QString m_lastBox;
};

#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The server's notebooks: each account's notes with their sources and guides, and its note
// folders. A note with a source is written in two steps, one per fetch of the note:
// "pending" becomes "processing", then "complete" with a guide in its language. An upload
// past kMaxUploadMb, a file of a kind the server does not read, or more sources than an
// account may still add (kSourcesPerAccount in all) is refused as the server refuses them.
class NotebooksPart : public ServerModel::Part
{
public:
    static constexpr int kMaxUploadMb = 50;
    static constexpr int kSourcesPerAccount = 30;
    // Where the sample notes' icons are served, without a session (the app asks for them bare).
    static inline const QString kIconPath = QStringLiteral("/v1/note-icon/");

    struct Note {
        QString ugid;
        QString title;
        QString status = QStringLiteral("pending");
        QString theme;
        QString language = QStringLiteral("en");
        QString length = QStringLiteral("full_review");
        std::optional<QString> folder;
        QString icon; // the note's icon address, or a path on this server; empty for none
        QString guide; // JSON text; empty while none was written
        QString created;
        QString updated;
        QJsonArray files;
        int fetchesSinceSource = 0;
    };
    struct Folder {
        QString ugid;
        QString name;
        QString color;
        QString created;
    };

    explicit NotebooksPart(ServerModel &model);

    // A note with its guide (a JSON object), finished unless the record names a "status", for
    // the sample data and the tests.
    QString addNote(const QString &account, const QJsonObject &record, const QJsonObject &guide,
                    std::optional<QString> folder = std::nullopt);
    QString addFolder(const QString &account, const QString &name, const QString &color);
    // The sample notes of `folder`, one JSON file per language (its folders, its notes with their
    // guides, and the guide a new note in that language gets), for `account`. Answers the
    // files that could not be read.
    QStringList addSamples(const QString &account, const QString &folder);
    // The guide a note written in `language` gets; a language without one takes English's.
    void setWrittenGuide(const QString &language, const QJsonObject &guide);

    QList<Note> notes(const QString &account) const;
    std::optional<Note> note(const QString &account, const QString &ugid) const;
    QList<Folder> folders(const QString &account) const;
    int sourcesAdded(const QString &account) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response list(const Call &call) const;
    Response icon(const Call &call) const;
    Response create(const Call &call);
    Response underNote(const Call &call);
    Response fetch(const Call &call);
    Response upload(const Call &call, Note &note);
    Response copy(const Call &call, Note &note);
    Response youtube(const Call &call, Note &note);
    Response listFolders(const Call &call) const;
    Response createFolder(const Call &call);
    Response underFolder(const Call &call);

    Note *find(const QString &account, const QString &ugid);
    // The sample icons' bytes by file name.
    QHash<QString, QByteArray> m_icons;
    // The sources a note gained: the note is written anew from them.
    void attach(const QString &account, Note &note, const QJsonArray &files);
    QJsonObject fileRecord(const QString &name, qint64 size, const QString &type, const QString &mime);
    QString nextUgid(const char *kind);
    QString stamp();

    ServerModel &m_model;
    QHash<QString, QList<Note>> m_notes;     // account -> newest first
    QHash<QString, QList<Folder>> m_folders; // account -> newest first
    QHash<QString, int> m_sources;           // account -> sources added
    QHash<QString, QJsonObject> m_writtenGuides;
    int m_nextId = 1;
    int m_tick = 0;
};

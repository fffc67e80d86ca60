#pragma once

#include "models/note.h"
#include "models/note_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The notes' server facade over `/v1/note…` and the local tables. Reads never fail: when the
// server cannot be read they log and answer the local rows. Writes go to the server first and
// raise its failure (ApiException) unchanged, writing nothing; a local write that fails after
// the server accepted is logged and the server's result still answered. A reply that comes
// back after the session changed writes nothing locally. Log lines begin "[NoteService] ".
class NoteService
{
public:
    static constexpr qint64 kUploadTimeoutMs = 300'000;

    using Progress = std::function<void(const QString &)>;

    // The server's notes, stored: each row takes only the keys the list sent, so a guide the
    // list leaves out stays. Answers the stored notes in the server's order.
    static QCoro::Task<QList<Note>> getNotes();
    static QCoro::Task<QList<Note>> getNotesFromLocal();
    // getNotes, then the local notes the server no longer lists deleted with their files.
    // Nothing is deleted when the server gave no list.
    static QCoro::Task<QList<Note>> syncNotes();
    // The note in full with its files, stored; the local row when the server fails. A silent
    // fetch shows no toast (the status polls).
    static QCoro::Task<std::optional<Note>> getNote(QString noteUgid, bool silent = false);
    // None when the server's reply names no note.
    static QCoro::Task<std::optional<Note>> createNote(QString title, QString outputLanguage, QString guideLength,
                                                       QString noteTheme);
    static QCoro::Task<bool> deleteNote(QString noteUgid);
    static QCoro::Task<bool> renameNote(QString noteUgid, QString title);
    static QCoro::Task<bool> updateGuide(QString noteUgid, QString studyGuideJson);
    static QCoro::Task<std::optional<NoteFile>> addYoutube(QString noteUgid, QString youtubeUrl);
    // One multipart POST, each file a "files" part streamed from disk; 300 s until the reply's
    // head. No toast; failures are ApiException (a refusal carries the status and data).
    static QCoro::Task<QList<NoteFile>> uploadFiles(QString noteUgid, QStringList files);
    static QCoro::Task<QList<NoteFile>> copyCloudFiles(QString noteUgid, QStringList fileUgids);
    static QCoro::Task<bool> deleteFile(QString noteUgid, QString fileUgid);
    static QCoro::Task<QList<NoteFile>> getNoteFilesFromLocal(QString noteUgid);
    // Every finished note without a guide fetched in full, one after another, reporting
    // "Syncing note i/n" and then "Notes synced". Never fails.
    static QCoro::Task<> syncAllContent(Progress onProgress);

    // The content type of an upload by its lower-cased extension.
    static QString _getMimeType(const QString &extension);
    // The path of a note, or of something under it: "/v1/note/<id><suffix>".
    static QString notePath(const QString &noteUgid, const QString &suffix = QString());
};

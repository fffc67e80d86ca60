/*
 * Talks to the server about notes and their files and mirrors the results in the local database.
 * Reads go to the server first and fall back to the stored rows, while changes are sent first and
 * written locally only once accepted. A session stamp taken before a request is compared after it,
 * so that a late reply does not write into another session's data. Listing and syncing share one
 * fetch, and the calls that return several files share one reader for their replies.
 */
#include "features/notebooks/note_service.h"

#include "features/notebooks/note_replies.h"
#include "models/json_read.h"
#include "services/api.h"
#include "services/database.h"
#include "services/form_body.h"
#include "services/form_upload.h"
#include "services/rest_deadlines.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSet>

#include <memory>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[NoteService] ");

using NoteReplies::SessionStamp;

// The identifiers a raw server list names, readable or not: a record the strict reader
// leaves out is still one the server has.
QSet<QString> idsNamed(const QJsonArray &list)
{
    QSet<QString> ids;
    for (const QJsonValue &item : list)
        if (std::optional<QString> id = JsonRead::textForm(item.toObject().value(QStringLiteral("note_ugid"))))
            ids.insert(*id);
    return ids;
}

// `notes` are the records that could be read, and `ids` is every identifier found in the raw list.
// syncNotes() deletes by `ids`, so a record the reader skipped does not cost the user the stored
// note.
struct Listed {
    QList<Note> notes;
    QSet<QString> ids;
};

// The server's notes stored, or a failure raised (a reply without a list is one).
QCoro::Task<Listed> fetchAndStore()
{
    // Must be taken before the request: it records the session the request leaves under, and a
    // stamp made after the wait would always look current.
    const SessionStamp stamp;
    const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/note"));
    const std::optional<QJsonArray> list = NoteReplies::listIn(reply, QStringLiteral("notes"));
    // Raising matters to syncNotes(): an empty `ids` from a malformed reply would make every
    // stored note look deleted on the server.
    if (!list)
        throw ApiException::ofKind(ApiErrorKind::rejected, QStringLiteral("the reply holds no list of notes"));
    Listed out;
    out.ids = idsNamed(*list);
    QList<Note> notes;
    QList<QStringList> sent;
    // The strict reader keeps records in order and skips the unreadable ones; the keys each
    // kept one sent come from the same objects.
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue &item : *list)
        if (item.isObject()) {
            const QJsonObject o = item.toObject();
            const QString id = JsonRead::textForm(o.value(QStringLiteral("note_ugid"))).value_or(QString());
            // The first record of an identifier wins; a later duplicate does not replace its keys.
            if (!byId.contains(id))
                byId.insert(id, o);
        }
    // `notes` and `sent` grow together, so entry i of `sent` describes the columns the server
    // supplied for note i. mergeNotes() gets them as a pair, and skipping one side would shift all
    // the later ones.
    for (const Note &n : Note::listFromJson(*list, kTag)) {
        notes.append(n);
        sent.append(Note::columnsSent(byId.value(n.noteUgid)));
    }
    // With nothing readable, or with the session changed, the table is left alone, but the caller
    // still gets the notes read and the identifiers.
    if (notes.isEmpty() || !stamp.current()) {
        out.notes = notes;
        co_return out;
    }
    // The caller is given what the merge returns, not the server's records as they came.
    out.notes = co_await DatabaseService::instance().mergeNotes(notes, sent);
    co_return out;
}

// A note's path; an identifier that names nothing is logged under `what` and raised.
QString checkedPath(const char *what, const QString &noteUgid, const QString &suffix = QString())
{
    try {
        return NoteService::notePath(noteUgid, suffix);
    } catch (...) {
        NoteReplies::logFailure(kTag, what);
        throw;
    }
}

QCoro::Task<> storeFiles(QList<NoteFile> files)
{
    // An empty list makes no database call, so callers need not check for it.
    if (!files.isEmpty())
        co_await DatabaseService::instance().insertNoteFiles(std::move(files));
}

QString idText(const QJsonValue &value)
{
    return JsonRead::textForm(value).value_or(QString());
}

// A reply without a `data.files` list is not an error here: it gives an empty list and writes
// nothing. The arguments are taken by value because the coroutine suspends and must not refer to
// the caller's temporaries. The files are returned even when storing them fails, since
// afterAccepted() only logs that.
QCoro::Task<QList<NoteFile>> filesOf(const char *what, QJsonObject reply, QString noteUgid, SessionStamp stamp)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    const QJsonValue files = data.toObject().value(QStringLiteral("files"));
    if (!data.isObject() || !files.isArray())
        co_return QList<NoteFile>();
    const QList<NoteFile> out = NoteFile::listFromJson(files.toArray(), noteUgid, kTag);
    // A plain lambda that starts a coroutine: storeFiles() receives its own copy of the list, so
    // nothing refers back to the capture while the write is suspended.
    auto write = [out] { return storeFiles(out); };
    co_await NoteReplies::afterAccepted(kTag, what, stamp, std::move(write));
    co_return out;
}

// An upload's refusal: the server's message when the body is a JSON object that has one,
// else "Upload failed (<status>)".
[[noreturn]] void refuseUpload(const FormUpload::Reply &reply)
{
    // The fallback text comes first and is replaced only if the body offers a message; a 413 with
    // an HTML body reads "Upload failed (413)".
    QString message = QStringLiteral("Upload failed (%1)").arg(reply.status);
    std::optional<QJsonObject> data;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
    if (doc.isObject()) {
        if (std::optional<QString> text = JsonRead::textForm(doc.object().value(QStringLiteral("message"))))
            message = *text;
        if (doc.object().value(QStringLiteral("data")).isObject())
            data = doc.object().value(QStringLiteral("data")).toObject();
    }
    Diag::line(kTag + QStringLiteral("Upload error: ") + message);
    ApiException refused(message, reply.status, std::move(data));
    // The wait the server asked for travels on the exception, so a caller that catches it can read
    // it there.
    refused.retryAfterMs = ApiService::retryAfterMs(reply.retryAfter);
    throw refused;
}

} // namespace

// The identifier goes through pathSegment(), which can raise, so callers need this inside a try or
// go through checkedPath(). The suffix is appended as given and must bring its own leading slash,
// as "/rename" does.
QString NoteService::notePath(const QString &noteUgid, const QString &suffix)
{
    return QStringLiteral("/v1/note/") + ApiService::pathSegment(noteUgid) + suffix;
}

// The fallback stands after the handler because C++ does not allow co_await inside a catch block.
// A failed merge ends in the fallback as well as a failed request; a failure of the local read
// itself reaches the caller.
QCoro::Task<QList<Note>> NoteService::getNotes()
{
    try {
        const Listed listed = co_await fetchAndStore();
        co_return listed.notes;
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error getting notes: ");
    }
    co_return co_await getNotesFromLocal();
}

QCoro::Task<QList<Note>> NoteService::getNotesFromLocal()
{
    co_return co_await DatabaseService::instance().getNotes();
}

// Does what getNotes() does and then also removes stored notes the server no longer names. If the
// server names a and b and the table holds a and c, then c is deleted.
QCoro::Task<QList<Note>> NoteService::syncNotes()
{
    std::optional<Listed> listed;
    try {
        listed = co_await fetchAndStore();
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error getting notes: ");
    }
    // Without a listing there is nothing to compare against, so no row may be deleted.
    if (!listed)
        co_return co_await getNotesFromLocal();
    const SessionStamp stamp;
    bool failed = false;
    try {
        const QList<Note> local = co_await getNotesFromLocal();
        for (const Note &n : local) {
            // The session is checked again for each note, because every delete suspends and a
            // sign-out can happen in between.
            if (listed->ids.contains(n.noteUgid) || !stamp.current())
                continue;
            co_await DatabaseService::instance().deleteNote(n.noteUgid);
        }
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error syncing notes: ");
        failed = true;
    }
    // Some rows may already be gone when a delete fails, so the answer is read from the table
    // again rather than taken from the listing.
    if (failed)
        co_return co_await getNotesFromLocal();
    co_return listed->notes;
}

// None has two sources: the server answered without a record, which ends the call without looking
// at the table, or the request failed and no stored row was found. Building the path, parsing and
// storing all sit in the try, so a failure in any of them is logged and leads to the stored row.
QCoro::Task<std::optional<Note>> NoteService::getNote(QString noteUgid, bool silent)
{
    try {
        const SessionStamp stamp;
        const QJsonObject reply = co_await ApiService::get(notePath(noteUgid), std::nullopt, QStringLiteral("GET"), silent);
        const std::optional<QJsonObject> record = NoteReplies::recordIn(reply);
        if (!record)
            co_return std::nullopt;
        Note note = Note::fromJson(*record);
        // The note asked for, whatever the record calls itself.
        note.noteUgid = noteUgid;
        QList<NoteFile> files;
        if (record->value(QStringLiteral("files")).isArray())
            files = NoteFile::listFromJson(record->value(QStringLiteral("files")).toArray(), noteUgid, kTag);
        // With the session changed, the note is still returned to the caller but neither it nor
        // its files are stored.
        if (stamp.current()) {
            co_await DatabaseService::instance().insertNote(note);
            co_await storeFiles(files);
        }
        co_return note;
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error getting note: ");
    }
    // An empty identifier can name no row, so the lookup is skipped.
    if (noteUgid.isEmpty())
        co_return std::nullopt;
    co_return co_await DatabaseService::instance().getNote(noteUgid);
}

// The returned note is assembled from the arguments plus the identifier and status the server
// gave; other fields in the reply are not read. A failed request is raised, while a reply without
// an identifier gives none and stores nothing.
QCoro::Task<std::optional<Note>> NoteService::createNote(QString title, QString outputLanguage, QString guideLength,
                                                         QString noteTheme)
{
    const SessionStamp stamp;
    const QJsonObject body{{QStringLiteral("title"), title},
                           {QStringLiteral("outputLanguage"), outputLanguage},
                           {QStringLiteral("guideLength"), guideLength},
                           {QStringLiteral("noteTheme"), noteTheme}};
    const QJsonObject reply = co_await NoteReplies::logged(kTag, "Error creating note: ", QStringLiteral("/v1/note"), body, QStringLiteral("POST"));
    const std::optional<QJsonObject> record = NoteReplies::recordIn(reply);
    // recordIn() hands back the reply itself when `data` is neither an object nor null, so an
    // identifier beside a plain `data` value is found too.
    const QString id = record ? idText(record->value(QStringLiteral("note_ugid"))) : QString();
    if (id.isEmpty()) {
        Diag::line(kTag + QStringLiteral("Error creating note: the reply names no note"));
        co_return std::nullopt;
    }
    Note note;
    note.noteUgid = id;
    // A reply without a status counts as "pending", which also makes syncAllContent() pass over
    // the note.
    note.status = JsonRead::textForm(record->value(QStringLiteral("status"))).value_or(QStringLiteral("pending"));
    note.title = title;
    note.noteTheme = noteTheme;
    note.outputLanguage = outputLanguage;
    note.guideLength = guideLength;
    // One clock reading serves both times, so a new note's created and updated times are equal.
    note.timeCreated = Clock::instance().now().toLocalTime();
    note.timeUpdated = note.timeCreated;
    auto write = [note] { return DatabaseService::instance().insertNote(note); };
    co_await NoteReplies::afterAccepted(kTag, "Error creating note: ", stamp, std::move(write));
    co_return note;
}

// The result is true or an exception, never false. The row goes only after the server has
// accepted; if the local delete then fails, that is logged and the call still succeeds.
QCoro::Task<bool> NoteService::deleteNote(QString noteUgid)
{
    const SessionStamp stamp;
    // The path is built before the request is made, so an unusable identifier raises without
    // anything being sent.
    co_await NoteReplies::logged(kTag, "Error deleting note: ", checkedPath("Error deleting note: ", noteUgid), std::nullopt, QStringLiteral("DELETE"));
    auto write = [noteUgid] { return DatabaseService::instance().deleteNote(noteUgid); };
    co_await NoteReplies::afterAccepted(kTag, "Error deleting note: ", stamp, std::move(write));
    co_return true;
}

namespace {

// The stored row of a note given a change, when there is one.
QCoro::Task<> restamp(QString noteUgid, std::optional<QString> title, std::optional<QString> guide)
{
    // A note without a row is left that way: a rename or an edit does not create a partial one.
    // The row is read afresh here, after the server's answer, so the change is applied to what the
    // table holds now.
    std::optional<Note> row = co_await DatabaseService::instance().getNote(noteUgid);
    if (!row)
        co_return;
    co_await DatabaseService::instance().updateNote(
        row->copyWith(title, std::nullopt, guide, Clock::instance().now().toLocalTime()));
}

} // namespace

// The server takes the new title first; the stored row then gets it through restamp(), together
// with a new update time from this machine's clock.
QCoro::Task<bool> NoteService::renameNote(QString noteUgid, QString title)
{
    const SessionStamp stamp;
    const QJsonObject body{{QStringLiteral("title"), title}};
    co_await NoteReplies::logged(kTag, "Error renaming note: ", checkedPath("Error renaming note: ", noteUgid, QStringLiteral("/rename")), body,
                    QStringLiteral("PUT"));
    auto write = [noteUgid, title] { return restamp(noteUgid, title, std::nullopt); };
    co_await NoteReplies::afterAccepted(kTag, "Error renaming note: ", stamp, std::move(write));
    co_return true;
}

QCoro::Task<bool> NoteService::updateGuide(QString noteUgid, QString studyGuideJson)
{
    const SessionStamp stamp;
    // The guide travels as a JSON string inside the body, not as a nested object, and the same
    // text is what the row receives.
    const QJsonObject body{{QStringLiteral("study_guide"), studyGuideJson}};
    co_await NoteReplies::logged(kTag, "Error updating guide: ", checkedPath("Error updating guide: ", noteUgid, QStringLiteral("/guide")), body,
                    QStringLiteral("PUT"));
    auto write = [noteUgid, studyGuideJson] { return restamp(noteUgid, std::nullopt, studyGuideJson); };
    co_await NoteReplies::afterAccepted(kTag, "Error updating guide: ", stamp, std::move(write));
    co_return true;
}

QCoro::Task<std::optional<NoteFile>> NoteService::addYoutube(QString noteUgid, QString youtubeUrl)
{
    const SessionStamp stamp;
    const QJsonObject body{{QStringLiteral("youtubeUrl"), youtubeUrl}};
    const QJsonObject reply = co_await NoteReplies::logged(kTag, 
        "Error adding YouTube: ", checkedPath("Error adding YouTube: ", noteUgid, QStringLiteral("/youtube")), body,
        QStringLiteral("POST"));
    // Three outcomes are kept apart: absent or null data gives none, data of another kind than an
    // object raises, and a record the reader cannot use gives none.
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        co_return std::nullopt;
    if (!data.isObject()) {
        Diag::line(kTag + QStringLiteral("Error adding YouTube: the reply's data is not a record"));
        throw ApiException::ofKind(ApiErrorKind::invalidFormat, QStringLiteral("Invalid response format"));
    }
    // The single record is wrapped in an array so that it passes through the same list reader as
    // uploaded files, which also ties it to this note.
    QJsonArray one;
    one.append(data);
    const QList<NoteFile> files = NoteFile::listFromJson(one, noteUgid, kTag);
    if (files.isEmpty())
        co_return std::nullopt;
    auto write = [files] { return storeFiles(files); };
    co_await NoteReplies::afterAccepted(kTag, "Error adding YouTube: ", stamp, std::move(write));
    co_return files.first();
}

// The body runs in one try, so any failure, from the path to the reply, is logged here and raised
// again. The files go out in a single form: one that cannot be read stops the whole upload before
// anything is sent.
QCoro::Task<QList<NoteFile>> NoteService::uploadFiles(QString noteUgid, QStringList files)
{
    try {
        const SessionStamp stamp;
        const QString path = notePath(noteUgid, QStringLiteral("/files"));
        auto form = std::make_unique<FormBody>();
        for (const QString &file : std::as_const(files)) {
            // For "/home/me/Week1.PDF" the name is "Week1.PDF" and the extension "pdf". When no
            // slash or dot is found, lastIndexOf() gives -1 and the +1 makes it 0, so the whole
            // string is kept; "README" thus looks up "readme" and gets the default type.
            const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
            const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
            if (!form->addFile(QStringLiteral("files"), name, _getMimeType(extension), file))
                throw std::runtime_error(("file not readable: " + name).toStdString());
        }
        // The form is moved into the send and must not be used afterwards.
        const FormUpload::Reply reply = co_await FormUpload::send("POST", ApiService::sessionRequest(path, false),
                                                                  std::move(form), kUploadTimeoutMs,
                                                                  RestDeadlines::maxBytesFor(path));
        // A transport failure is raised before the status is looked at; only a reply that arrived
        // is judged by its code.
        if (reply.failure)
            ApiService::throwFailure(*reply.failure);
        // Logged for refusals as well as successes, with at most the first 2000 bytes of the body.
        Diag::line(kTag + QStringLiteral("Upload response: %1 ").arg(reply.status) + QString::fromUtf8(reply.body.left(2000)));
        if (reply.status < 200 || reply.status > 299)
            refuseUpload(reply);
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
        if (!doc.isObject())
            throw ApiException::ofKind(ApiErrorKind::invalidFormat, QStringLiteral("Invalid response format"), reply.status);
        // Awaited here rather than passed on, so that a failure while reading the files is still
        // caught below.
        co_return co_await filesOf("Error uploading files: ", doc.object(), noteUgid, stamp);
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error uploading files: ");
        throw;
    }
}

// The server makes the copies; what comes back is the list of this note's new files, read and
// stored as after an upload.
QCoro::Task<QList<NoteFile>> NoteService::copyCloudFiles(QString noteUgid, QStringList fileUgids)
{
    const SessionStamp stamp;
    const QJsonObject body{{QStringLiteral("file_ugids"), QJsonArray::fromStringList(fileUgids)}};
    // The final true is handed to ApiService::get() as its silent flag; it does not stop logged()
    // from writing its own failure line.
    const QJsonObject reply = co_await NoteReplies::logged(kTag, 
        "Error copying cloud files: ", checkedPath("Error copying cloud files: ", noteUgid, QStringLiteral("/files/copy")),
        body, QStringLiteral("POST"), true);
    co_return co_await filesOf("Error copying cloud files: ", reply, noteUgid, stamp);
}

QCoro::Task<bool> NoteService::deleteFile(QString noteUgid, QString fileUgid)
{
    const SessionStamp stamp;
    // Two identifiers go into this path and either can raise. checkedPath() logs for the note's,
    // and the try below does the same for the file's, so both failures leave a log line before any
    // request.
    QString path = checkedPath("Error deleting file: ", noteUgid, QStringLiteral("/files/"));
    try {
        path += ApiService::pathSegment(fileUgid);
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error deleting file: ");
        throw;
    }
    co_await NoteReplies::logged(kTag, "Error deleting file: ", path, std::nullopt, QStringLiteral("DELETE"));
    auto write = [fileUgid] { return DatabaseService::instance().deleteNoteFile(fileUgid); };
    co_await NoteReplies::afterAccepted(kTag, "Error deleting file: ", stamp, std::move(write));
    co_return true;
}

QCoro::Task<QList<NoteFile>> NoteService::getNoteFilesFromLocal(QString noteUgid)
{
    co_return co_await DatabaseService::instance().getNoteFiles(noteUgid);
}

// Fetches, one after another, the notes that should have a guide but have none stored. Failures
// end in the log, including one raised by the progress callback, so a caller cannot tell from the
// result whether it worked.
QCoro::Task<> NoteService::syncAllContent(Progress onProgress)
{
    try {
        QList<Note> missing;
        const QList<Note> local = co_await getNotesFromLocal();
        // Notes still pending or processing are passed over, as their guide is not expected yet.
        // Any other status without a guide qualifies, a failed note included, so such a note is
        // asked for again on each run.
        for (const Note &n : local)
            if (n.status != QLatin1String("processing") && n.status != QLatin1String("pending")
                && (!n.studyGuide || n.studyGuide->isEmpty()))
                missing.append(n);
        if (missing.isEmpty()) {
            Diag::line(kTag + QStringLiteral("syncAllContent: all notes up-to-date"));
            co_return;
        }
        for (qsizetype i = 0; i < missing.size(); ++i) {
            // The index starts at 0 and the text at 1: with three notes missing, the first message
            // is "Syncing note 1/3". The callback may be empty.
            if (onProgress)
                onProgress(QStringLiteral("Syncing note %1/%2").arg(i + 1).arg(missing.size()));
            // getNote() answers a server failure from the table instead of raising, so one note
            // that fails does not stop the rest. The counts reported are therefore notes tried.
            co_await getNote(missing.at(i).noteUgid);
        }
        if (onProgress)
            onProgress(QStringLiteral("Notes synced"));
        Diag::line(kTag + QStringLiteral("syncAllContent: synced %1 notes").arg(missing.size()));
    } catch (...) {
        NoteReplies::logFailure(kTag, "syncAllContent failed: ");
    }
}

// Expects the extension in lower case and without its dot, as uploadFiles() prepares it; "PDF" or
// ".pdf" would miss the table.
QString NoteService::_getMimeType(const QString &extension)
{
    static const QHash<QString, QString> kTypes = {
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},
        {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("flac"), QStringLiteral("audio/flac")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("avi"), QStringLiteral("video/x-msvideo")},
        {QStringLiteral("mkv"), QStringLiteral("video/x-matroska")},
        {QStringLiteral("webm"), QStringLiteral("video/webm")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("pptx"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
    };
    // An unknown extension is sent as plain bytes rather than refused; here the type is only a
    // label on the form part.
    return kTypes.value(extension, QStringLiteral("application/octet-stream"));
}

/*
 * Reads and changes note folders on the server and mirrors the outcome in the local database. Each
 * change runs in the same order: take a SessionStamp, send the request, then pass the local write
 * to NoteReplies::afterAccepted() with that stamp. An exception from the request therefore leaves
 * the local rows untouched and reaches the caller. getFolders() differs: it catches the failure
 * and answers from the local rows instead.
 */
#include "features/notebooks/note_folder_service.h"

#include "features/notebooks/note_replies.h"
#include "models/json_read.h"
#include "services/api.h"
#include "services/database.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[NoteFolderService] ");

using NoteReplies::SessionStamp;

// Builds a request path around an id. It runs while the arguments of NoteReplies::logged() are
// evaluated, before that call begins, so a failure of pathSegment() is logged here under the same
// label and then passed on.
QString checkedPath(const char *what, const QString &prefix, const QString &id, const QString &suffix = QString())
{
    try {
        return prefix + ApiService::pathSegment(id) + suffix;
    } catch (...) {
        NoteReplies::logFailure(kTag, what);
        throw;
    }
}

// Takes the list by value, so the coroutine's frame owns it while the write is suspended.
QCoro::Task<> saveFoldersToLocal(QList<NoteFolder> folders)
{
    co_await DatabaseService::instance().replaceNoteFolders(std::move(folders));
}

} // namespace

QCoro::Task<QList<NoteFolder>> NoteFolderService::getFolders()
{
    try {
        // Taken before the request leaves, so it belongs to the session that asked.
        const SessionStamp stamp;
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/note-folder"));
        const std::optional<QJsonArray> list = NoteReplies::listIn(reply, QStringLiteral("folders"));
        // Caught by this function's own handler, so a reply of the wrong shape also falls back to
        // the local rows.
        if (!list)
            throw ApiException::ofKind(ApiErrorKind::rejected, QStringLiteral("the reply holds no list of folders"));
        const QList<NoteFolder> folders = NoteFolder::listFromJson(*list, kTag);
        // An empty list is returned as it is but not written, so the local rows stay.
        if (!folders.isEmpty()) {
            // Captures a copy, since the list is still returned below.
            auto write = [folders] { return saveFoldersToLocal(folders); };
            co_await NoteReplies::afterAccepted(kTag, "Error saving folders to local: ", stamp, std::move(write));
        }
        co_return folders;
    } catch (...) {
        NoteReplies::logFailure(kTag, "Error getting folders: ");
    }
    // Stands after the handler because co_await is not allowed inside a catch block. A failure of
    // this local read is not caught and reaches the caller.
    co_return co_await getFoldersFromLocal();
}

QCoro::Task<QList<NoteFolder>> NoteFolderService::getFoldersFromLocal()
{
    co_return co_await DatabaseService::instance().getNoteFolders();
}

QCoro::Task<std::optional<NoteFolder>> NoteFolderService::createFolder(QString folderName, QString folderColor)
{
    const SessionStamp stamp;
    const QJsonObject body{{QStringLiteral("folderName"), folderName}, {QStringLiteral("folderColor"), folderColor}};
    const QJsonObject reply = co_await NoteReplies::logged(kTag, "Error creating folder: ", QStringLiteral("/v1/note-folder"), body,
                                              QStringLiteral("POST"));
    // A reply without a "data" object reads as an empty object here, so it leads to the check
    // below instead of an exception.
    const QString id =
        JsonRead::textForm(reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("folder_ugid"))).value_or(QString());
    if (id.isEmpty()) {
        Diag::line(kTag + QStringLiteral("Error creating folder: the reply names no folder"));
        // The caller gets none and nothing is stored: without an id no later request could address
        // the folder.
        co_return std::nullopt;
    }
    // Only the id comes from the reply; name and colour are the values sent, and the creation time
    // is this device's clock.
    NoteFolder folder;
    folder.folderUgid = id;
    folder.folderName = folderName;
    folder.folderColor = folderColor;
    folder.timeCreated = Clock::instance().now().toLocalTime();
    auto write = [folder] { return DatabaseService::instance().insertNoteFolders({folder}); };
    co_await NoteReplies::afterAccepted(kTag, "Error creating folder: ", stamp, std::move(write));
    co_return folder;
}

namespace {

QCoro::Task<> renameStored(QString folderUgid, QString folderName, QString folderColor)
{
    // Reads the full list, changes the matching entry and writes the full list back, because the
    // save replaces the stored folders as a whole. With no match the rows go back as they were
    // read.
    QList<NoteFolder> folders = co_await DatabaseService::instance().getNoteFolders();
    for (NoteFolder &f : folders)
        if (f.folderUgid == folderUgid)
            f = f.copyWith(folderName, folderColor);
    co_await saveFoldersToLocal(std::move(folders));
}

} // namespace

QCoro::Task<bool> NoteFolderService::updateFolder(QString folderUgid, QString folderName, QString folderColor)
{
    const SessionStamp stamp;
    const QJsonObject body{{QStringLiteral("folderName"), folderName}, {QStringLiteral("folderColor"), folderColor}};
    co_await NoteReplies::logged(kTag, "Error updating folder: ", checkedPath("Error updating folder: ", QStringLiteral("/v1/note-folder/"), folderUgid),
                    body, QStringLiteral("PUT"));
    auto write = [folderUgid, folderName, folderColor] { return renameStored(folderUgid, folderName, folderColor); };
    co_await NoteReplies::afterAccepted(kTag, "Error updating folder: ", stamp, std::move(write));
    // False is never returned: a failure leaves as an exception.
    co_return true;
}

QCoro::Task<bool> NoteFolderService::deleteFolder(QString folderUgid)
{
    const SessionStamp stamp;
    // The id travels in the path alone, so no body is sent.
    co_await NoteReplies::logged(kTag, "Error deleting folder: ", checkedPath("Error deleting folder: ", QStringLiteral("/v1/note-folder/"), folderUgid),
                    std::nullopt, QStringLiteral("DELETE"));
    auto write = [folderUgid] { return DatabaseService::instance().deleteNoteFolder(folderUgid); };
    co_await NoteReplies::afterAccepted(kTag, "Error deleting folder: ", stamp, std::move(write));
    co_return true;
}

QCoro::Task<bool> NoteFolderService::moveNoteToFolder(QString noteUgid, std::optional<QString> folderUgid)
{
    const SessionStamp stamp;
    // Taking a note out of its folder sends an explicit null: the body is {"folderUgid": null},
    // not an object without the key.
    const QJsonObject body{{QStringLiteral("folderUgid"), folderUgid ? QJsonValue(*folderUgid) : QJsonValue(QJsonValue::Null)}};
    co_await NoteReplies::logged(kTag, "Error moving note: ",
                    checkedPath("Error moving note: ", QStringLiteral("/v1/note-folder/note/"), noteUgid, QStringLiteral("/move")),
                    body, QStringLiteral("PUT"));
    // An empty optional is passed on as it is, so the local row gets the same "no folder" as the
    // request.
    auto write = [noteUgid, folderUgid] { return DatabaseService::instance().updateNoteFolderUgid(noteUgid, folderUgid); };
    co_await NoteReplies::afterAccepted(kTag, "Error moving note: ", stamp, std::move(write));
    co_return true;
}

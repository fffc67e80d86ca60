/*
 * Reads and changes playlists through the API, with a stored copy behind the two reads. A read
 * that succeeds stores the raw JSON array and then converts it; a read that throws goes to
 * fallBack(), which converts the stored array in the same way or rethrows. The changes neither
 * read nor update the stored copies, which stay as they are until the next successful read.
 * Failures of a change reach the caller as exceptions.
 */
#include "features/cloud_files/playlist_service.h"

#include "features/cloud_files/file_folder_service.h"
#include "models/json_read.h"
#include "platform/preferences.h"
#include "services/api.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <exception>

namespace {

// Used bare to list and create, and as the prefix of a single playlist's address.
const QString kBase = QStringLiteral("/v1/file-folder/playlists");

// The identifier is checked and then encoded as one path segment, so it cannot alter the rest of
// the address.
QString playlistPath(const QString &playlistUgid)
{
    return kBase + QLatin1Char('/') + ApiService::pathSegment(FileFolderService::checkedId(playlistUgid));
}

// The list at data.<member> of a reply, when it is one.
std::optional<QJsonArray> listIn(const QJsonObject &reply, const QString &member)
{
    // toObject() gives an empty object for any other type, so a missing or odd "data" ends as no
    // list and needs no check of its own.
    const QJsonValue v = reply.value(QStringLiteral("data")).toObject().value(member);
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

// Stores the array as the server sent it, entries that recordsOf() skips included, so the stored
// copy is read by the same rules as a fresh reply.
void keep(const QString &key, const QJsonArray &list)
{
    // A write that fails leaves the older entry; the read itself succeeded.
    Preferences::instance().setString(key, QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

// A missing entry, text that is not JSON and JSON that is not an array all count as nothing kept.
std::optional<QJsonArray> kept(const QString &key)
{
    const std::optional<QString> text = Preferences::instance().getString(key);
    if (!text)
        return std::nullopt;
    const std::optional<QJsonValue> value = JsonRead::decode(*text);
    if (!value || !value->isArray())
        return std::nullopt;
    return value->toArray();
}

// Entries that are not objects are skipped, so the result can be shorter than the list; the order
// stays.
template<typename T, typename Make>
QList<T> recordsOf(const QJsonArray &list, Make make)
{
    QList<T> out;
    for (const QJsonValue &v : list)
        if (v.isObject())
            out.append(make(v.toObject()));
    return out;
}

// What a failed read answers: the kept list, or the failure itself when nothing usable is kept.
template<typename T, typename Make>
QList<T> fallBack(std::exception_ptr failure, const QString &key, const QString &what, Make make)
{
    const QString error = Detached::describe(failure);
    const std::optional<QJsonArray> list = kept(key);
    if (!list) {
        Diag::line(QStringLiteral("[Playlists] ") + what + QStringLiteral("network FAILED (") + error + QStringLiteral(") — no cache"));
        // The caller gets the request's own exception, with its type intact.
        std::rethrow_exception(failure);
    }
    Diag::line(QStringLiteral("[Playlists] ") + what + QStringLiteral("network FAILED (") + error + QStringLiteral(") — served ")
               + QString::number(list->size()) + QStringLiteral(" from cache"));
    return recordsOf<T>(*list, make);
}

} // namespace

// An exception is held in an exception_ptr, which keeps it alive after the handler ends, so that
// fallBack() can still describe and rethrow it.
QCoro::Task<QList<Playlist>> PlaylistService::getPlaylists()
{
    const QString key = QLatin1String(kListKey);
    std::exception_ptr failure;
    try {
        const QJsonObject reply = co_await ApiService::get(kBase);
        const std::optional<QJsonArray> list = listIn(reply, QStringLiteral("playlists"));
        // A reply without a list is an answer, not a failure: the result is empty, and the stored
        // copy is neither used nor overwritten.
        if (!list)
            co_return QList<Playlist>();
        keep(key, *list);
        co_return recordsOf<Playlist>(*list, Playlist::fromJson);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return fallBack<Playlist>(failure, key, QString(), Playlist::fromJson);
}

// The identifier is taken by value because the coroutine may still need it after the caller's own
// string is gone.
QCoro::Task<QList<CloudFile>> PlaylistService::getItems(QString playlistUgid)
{
    // Each playlist has its own entry, so the stored tracks of one never answer for another.
    const QString key = QLatin1String(kItemsKeyPrefix) + playlistUgid;
    std::exception_ptr failure;
    try {
        // The path is built inside the try, so an exception raised over the identifier also leads
        // to the stored list.
        const QJsonObject reply = co_await ApiService::get(playlistPath(playlistUgid) + QStringLiteral("/items"));
        const std::optional<QJsonArray> list = listIn(reply, QStringLiteral("files"));
        if (!list)
            co_return QList<CloudFile>();
        keep(key, *list);
        co_return recordsOf<CloudFile>(*list, CloudFile::fromJson);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return fallBack<CloudFile>(failure, key, QStringLiteral("items "), CloudFile::fromJson);
}

QCoro::Task<std::optional<Playlist>> PlaylistService::createPlaylist(QString name)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    // ApiService::get() also sends changes: the second argument is the body and the third the HTTP
    // method.
    const QJsonObject reply = co_await ApiService::get(kBase, QJsonValue(body), QStringLiteral("POST"));
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isObject())
        co_return std::nullopt;
    co_return Playlist::fromJson(data.toObject());
}

// The result is true whenever the call returns; a failure comes as an exception, never as false.
QCoro::Task<bool> PlaylistService::renamePlaylist(QString playlistUgid, QString name)
{
    const QJsonObject body{{QStringLiteral("name"), name}};
    co_await ApiService::get(playlistPath(playlistUgid), QJsonValue(body), QStringLiteral("PUT"));
    co_return true;
}

QCoro::Task<bool> PlaylistService::deletePlaylist(QString playlistUgid)
{
    // The nullopt stands for no body, and the identifier in the path is all the request says.
    co_await ApiService::get(playlistPath(playlistUgid), std::nullopt, QStringLiteral("DELETE"));
    co_return true;
}

QCoro::Task<bool> PlaylistService::reorderItems(QString playlistUgid, QStringList fileUgids)
{
    // The array's sequence is the new order, so the caller's list must already be in the order
    // wanted.
    const QJsonObject body{{QStringLiteral("order"), QJsonArray::fromStringList(fileUgids)}};
    co_await ApiService::get(playlistPath(playlistUgid) + QStringLiteral("/items"), QJsonValue(body), QStringLiteral("PUT"));
    co_return true;
}

QCoro::Task<bool> PlaylistService::removeItem(QString playlistUgid, QString fileUgid)
{
    // Both identifiers become path segments here, so both are checked before anything is sent.
    const QString path = playlistPath(playlistUgid) + QStringLiteral("/items/")
        + ApiService::pathSegment(FileFolderService::checkedId(fileUgid));
    co_await ApiService::get(path, std::nullopt, QStringLiteral("DELETE"));
    co_return true;
}

QCoro::Task<qint64> PlaylistService::addItems(QString playlistUgid, QStringList fileUgids)
{
    QJsonObject body;
    body.insert(QStringLiteral("file_ugids"), QJsonArray::fromStringList(fileUgids));
    // The address is the one reorderItems() uses; POST adds where PUT reorders.
    const QJsonObject reply = co_await ApiService::get(playlistPath(playlistUgid) + QStringLiteral("/items"), QJsonValue(body),
                                                       QStringLiteral("POST"));
    const QJsonValue added = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("added"));
    co_return JsonRead::integer(added);
}

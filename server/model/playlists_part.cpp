/*
 * Keeps named, ordered playlists of drive files and serves them over HTTP. The constructor routes
 * the base path to list and create, and the paths below it to change, which tells renaming,
 * deleting and item edits apart by method and path. The playlists belong to the server as a whole:
 * no handler looks at the account of a call. Items are stored as file ugids and checked against
 * the drive's files when they are read, through liveItems, so a stored list may name files that
 * are no longer on the drive.
 */
#include "server/model/playlists_part.h"

#include "server/model/drive_part.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kBase = QStringLiteral("/v1/file-folder/playlists");

} // namespace

PlaylistsPart::PlaylistsPart(ServerModel &model)
    : m_model(model)
{
    model.use<DrivePart>();
    model.route(QStringLiteral("GET"), kBase, [this](const Call &c) { return list(c); });
    model.route(QStringLiteral("POST"), kBase, [this](const Call &c) { return create(c); });
    // All four methods share one handler. It reads segment 0 as the playlist's ugid, segment 1 as
    // "items" or nothing, and segment 2 as a file's ugid.
    for (const char *method : {"GET", "POST", "PUT", "DELETE"})
        model.route(QString::fromLatin1(method), kBase + QStringLiteral("/*"), [this](const Call &c) { return change(c); });
}

QString PlaylistsPart::addPlaylist(const QString &name, const QStringList &items, const QString &ugid)
{
    auto lock = m_model.lock();
    // The counter moves on only when it supplies the ugid. A ugid given by the caller must differ
    // from those in use, since lookups stop at the first match.
    Playlist p{ugid.isEmpty() ? QStringLiteral("srv_playlist_%1").arg(m_nextId++) : ugid, name, items};
    m_playlists.append(p);
    return p.ugid;
}

void PlaylistsPart::addSamples()
{
    QStringList audio;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files()) {
        // The type is the text after the last dot, in lower case, so "Talk.MP3" counts as mp3.
        const QString type = f.name.section(u'.', -1).toLower();
        if (type == QLatin1String("wav") || type == QLatin1String("mp3") || type == QLatin1String("m4a"))
            audio << f.ugid;
    }
    if (audio.isEmpty())
        return;
    // With audio files a, b and c, the first list holds all three in drive order and the second
    // holds only c.
    QStringList reversed(audio.crbegin(), audio.crend());
    addPlaylist(QStringLiteral("Morning review"), audio);
    addPlaylist(QStringLiteral("Lecture recaps"), reversed.mid(0, 1));
}

QList<PlaylistsPart::Playlist> PlaylistsPart::playlists() const
{
    auto lock = m_model.lock();
    return m_playlists;
}

QStringList PlaylistsPart::items(const QString &playlistUgid) const
{
    auto lock = m_model.lock();
    for (const Playlist &p : m_playlists)
        if (p.ugid == playlistUgid)
            return liveItems(p);
    return {};
}

// Keeps the playlist's own order and leaves the stored items as they are, so a file that returns
// to the drive under the same ugid shows up in its old place.
QStringList PlaylistsPart::liveItems(const Playlist &p) const
{
    QStringList known;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        known << f.ugid;
    QStringList out;
    for (const QString &id : p.items)
        if (known.contains(id))
            out << id;
    return out;
}

// The count covers live items only: three stored items with one gone from the drive give 2.
QJsonObject PlaylistsPart::playlistJson(const Playlist &p) const
{
    return QJsonObject{{QStringLiteral("playlist_ugid"), p.ugid},
                       {QStringLiteral("name"), p.name},
                       {QStringLiteral("track_count"), int(liveItems(p).size())}};
}

PlaylistsPart::Response PlaylistsPart::list(const Call &) const
{
    QJsonArray out;
    for (const Playlist &p : m_playlists)
        out.append(playlistJson(p));
    return ServerModel::ok(QJsonObject{{QStringLiteral("playlists"), out}});
}

PlaylistsPart::Response PlaylistsPart::create(const Call &call)
{
    const QString name = call.json().value(QStringLiteral("name")).toString().trimmed();
    // The name is trimmed first, so blanks alone are refused, as is a missing name or one that is
    // not a string.
    if (name.isEmpty())
        return ServerModel::refused(400, QStringLiteral("A playlist needs a name"));
    Playlist p{QStringLiteral("srv_playlist_%1").arg(m_nextId++), name, {}};
    m_playlists.append(p);
    return ServerModel::ok(playlistJson(p), QStringLiteral("Playlist created successfully"));
}

PlaylistsPart::Response PlaylistsPart::change(const Call &call)
{
    const QString id = call.segment(0);
    const QString what = call.segment(1);
    const QString method = call.request.method;
    // The iterator points into m_playlists, so nothing may be added to or removed from that list
    // while it is in use; the DELETE branch erases through it and returns at once.
    const auto found = std::find_if(m_playlists.begin(), m_playlists.end(), [&](const Playlist &p) { return p.ugid == id; });
    if (found == m_playlists.end())
        return ServerModel::refused(404, QStringLiteral("Playlist not found"));
    const QJsonObject body = call.json();
    if (what.isEmpty()) {
        if (method == QLatin1String("PUT")) {
            const QString name = body.value(QStringLiteral("name")).toString().trimmed();
            if (name.isEmpty())
                return ServerModel::refused(400, QStringLiteral("A playlist needs a name"));
            found->name = name;
            return ServerModel::ok(playlistJson(*found), QStringLiteral("Playlist renamed successfully"));
        }
        if (method == QLatin1String("DELETE")) {
            m_playlists.erase(found);
            return ServerModel::ok({}, QStringLiteral("Playlist deleted successfully"));
        }
        return ServerModel::refused(404, QStringLiteral("No such route"));
    }
    if (what != QLatin1String("items"))
        return ServerModel::refused(404, QStringLiteral("No such route"));
    const QStringList live = liveItems(*found);
    if (method == QLatin1String("GET") && call.segment(2).isEmpty()) {
        const QList<DrivePart::File> files = m_model.use<DrivePart>().files();
        QJsonArray out;
        // The outer loop runs over the items, so the files come out in playlist order, not drive
        // order.
        for (const QString &item : live)
            for (const DrivePart::File &f : files)
                if (f.ugid == item)
                    out.append(DrivePart::fileJson(f));
        return ServerModel::ok(QJsonObject{{QStringLiteral("files"), out}});
    }
    if (method == QLatin1String("POST")) {
        QStringList known;
        for (const DrivePart::File &f : m_model.use<DrivePart>().files())
            known << f.ugid;
        int added = 0;
        for (const QJsonValue &v : body.value(QStringLiteral("file_ugids")).toArray()) {
            const QString file = v.toString();
            // Unknown files and repeats are passed over without an error. The test sees items
            // added earlier in the loop, so sending a new file twice gives an "added" of 1.
            if (known.contains(file) && !found->items.contains(file)) {
                found->items << file;
                ++added;
            }
        }
        return ServerModel::ok(QJsonObject{{QStringLiteral("added"), added}}, QStringLiteral("Items added successfully"));
    }
    if (method == QLatin1String("PUT")) {
        // The listed items in their new order, then any the list left out, as they were.
        QStringList order;
        // With live items a, b, c and a sent order of c, a, x, c, this yields c, a, and the next
        // loop appends b.
        for (const QJsonValue &v : body.value(QStringLiteral("order")).toArray())
            if (live.contains(v.toString()) && !order.contains(v.toString()))
                order << v.toString();
        for (const QString &item : live)
            if (!order.contains(item))
                order << item;
        // The new order is built from live items only, so this is where ugids of files gone from
        // the drive leave the stored list for good.
        found->items = order;
        return ServerModel::ok({}, QStringLiteral("Order saved successfully"));
    }
    if (method == QLatin1String("DELETE")) {
        const QString file = call.segment(2);
        // Tests the stored items rather than the live ones, so an entry whose file has left the
        // drive can still be removed.
        if (!found->items.contains(file))
            return ServerModel::refused(404, QStringLiteral("Item not found"));
        found->items.removeAll(file);
        return ServerModel::ok({}, QStringLiteral("Item removed successfully"));
    }
    return ServerModel::refused(404, QStringLiteral("No such route"));
}

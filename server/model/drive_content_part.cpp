/*
 * Answers the reading side of the drive: how much is stored, which items a playlist took in, and a
 * file's bytes or annotations. Building the part brings in DrivePart and MediaPart and then sets
 * up two routes. The files are fetched from DrivePart on each call, so m_playlists is the one
 * thing kept here. readFile is static and works on the drive it is handed.
 */
#include "server/model/drive_content_part.h"

#include "server/model/drive_part.h"
#include "server/model/media_part.h"

#include <QJsonArray>

namespace {

// The type stored with the file wins. Otherwise "Notes.MD" gives "md" and so UTF-8 text. The test
// for a dot matters because section() returns the whole name when there is none, and a file called
// "txt" would pass as text.
QString contentTypeOf(const DrivePart::File &f)
{
    if (!f.mimeType.isEmpty())
        return f.mimeType;
    const QString ext = f.name.contains(u'.') ? f.name.section(u'.', -1).toLower() : QString();
    if (ext == QLatin1String("txt") || ext == QLatin1String("md") || ext == QLatin1String("csv"))
        return QStringLiteral("text/plain; charset=utf-8");
    return MediaPart::contentTypeFor(f.name);
}

} // namespace

DriveContentPart::DriveContentPart(ServerModel &model)
    : m_model(model)
{
    model.use<DrivePart>();
    model.use<MediaPart>();
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage"), [this](const ServerModel::Call &c) { return storage(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/playlists/*"), [this](const ServerModel::Call &c) { return addItems(c); });
}

QStringList DriveContentPart::playlistItems(const QString &playlistUgid) const
{
    auto lock = m_model.lock();
    return m_playlists.value(playlistUgid);
}

ServerModel::Response DriveContentPart::storage(const ServerModel::Call &) const
{
    qint64 used = 0;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        used += f.content.size();
    return ServerModel::ok(QJsonObject{{QStringLiteral("usedBytes"), used}, {QStringLiteral("limitBytes"), kLimitBytes}});
}

// Unknown ids and repeats are passed over without an error, and "added" counts what is new: [a, a,
// x] with only a known to the drive answers 1.
ServerModel::Response DriveContentPart::addItems(const ServerModel::Call &call)
{
    if (call.segment(1) != QLatin1String("items") || call.segment(0).isEmpty())
        return ServerModel::refused(404, QStringLiteral("No such route"));
    QStringList known;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        known << f.ugid;
    QStringList &items = m_playlists[call.segment(0)];
    int added = 0;
    for (const QJsonValue &v : call.json().value(QStringLiteral("file_ugids")).toArray()) {
        const QString id = v.toString();
        if (known.contains(id) && !items.contains(id)) {
            items << id;
            ++added;
        }
    }
    return ServerModel::ok(QJsonObject{{QStringLiteral("added"), added}}, QStringLiteral("Items added successfully"));
}

// An empty result means the path is not one of these two reads, so the caller can go on; a 404
// means it is one, but no file has the id.
std::optional<ServerModel::Response> DriveContentPart::readFile(const DrivePart &drive, const ServerModel::Call &call)
{
    const QString action = call.segment(1);
    if ((action != QLatin1String("content") && action != QLatin1String("annotations")) || !call.segment(2).isEmpty())
        return std::nullopt;
    for (const DrivePart::File &f : drive.files()) {
        if (f.ugid != call.segment(0))
            continue;
        if (action == QLatin1String("annotations"))
            return ServerModel::ok(QJsonObject{{QStringLiteral("annotations"), f.annotations}});
        return ServerModel::Response::text(f.content, 200, contentTypeOf(f));
    }
    return ServerModel::refused(404, QStringLiteral("File not found"));
}

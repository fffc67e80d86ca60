/*
 * Serves drive files' bytes for GET requests under /v1/file-folder/files/. DriveContentPart gets
 * each request first; when it has no answer, the path must be an id followed by "proxy", and that
 * file goes out through HttpRanges, which is given the request to answer by range. The files are
 * read from DrivePart on each request, so nothing is kept here.
 */
#include "server/model/media_part.h"

#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/http_ranges.h"

#include <QHash>

MediaPart::MediaPart(ServerModel &model)
    : m_model(model)
{
    model.use<DrivePart>();
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/*"), [this](const ServerModel::Call &c) { return proxy(c); });
}

QString MediaPart::contentTypeFor(const QString &fileName)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")}, {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("m4a"), QStringLiteral("audio/mp4")},  {QStringLiteral("ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},  {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("webm"), QStringLiteral("video/webm")}, {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("png"), QStringLiteral("image/png")},  {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral("txt"), QStringLiteral("text/plain")},
    };
    // The test for a dot is needed because section() returns the whole name when there is none,
    // and a file named just "mp3" would go out as audio. "Unit.2.MP3" gives "mp3".
    const QString ext = fileName.contains(u'.') ? fileName.section(u'.', -1).toLower() : QString();
    return types.value(ext, QStringLiteral("application/octet-stream"));
}

ServerModel::Response MediaPart::proxy(const ServerModel::Call &call) const
{
    if (std::optional<ServerModel::Response> read = DriveContentPart::readFile(m_model.use<DrivePart>(), call))
        return *read;
    if (call.segment(1) != QLatin1String("proxy") || !call.segment(2).isEmpty())
        return ServerModel::refused(404, QStringLiteral("No such route"));
    const QString ugid = call.segment(0);
    // A type stored with the file wins over the one its name suggests.
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        if (f.ugid == ugid)
            return HttpRanges::reply(call.request, f.content, f.mimeType.isEmpty() ? contentTypeFor(f.name) : f.mimeType);
    return ServerModel::refused(404, QStringLiteral("File not found"));
}

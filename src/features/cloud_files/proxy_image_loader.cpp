/*
 * Loads one picture from the cache or the server and reports the outcome by signal. Both ways end
 * in finish(), which lets only the first outcome through, so a loader serves one load.
 */
#include "features/cloud_files/proxy_image_loader.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "services/api.h"
#include "utils/diag.h"

#include <QImageReader>
#include <QTimer>

namespace {

const QString kTag = QStringLiteral("[ImageViewer] ");

} // namespace

ProxyImageLoader::ProxyImageLoader(QObject *parent)
    : QObject(parent)
{
}

ProxyImageLoader::~ProxyImageLoader()
{
    // The reply is disconnected before the abort, so nothing it emits reaches a loader being
    // destroyed. That also cuts off the finished handler, so the reply is released here.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

ProxyImageLoader::Source ProxyImageLoader::start(const CloudFile &file)
{
    if (const std::optional<QString> cached = CloudFileCacheService::getCachedPath(file)) {
        startFromFile(*cached);
        return Source::cache;
    }
    startFromServer(file.fileUgid);
    return Source::server;
}

void ProxyImageLoader::startFromFile(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways is shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // Reported on the next turn, so a caller connected after start still hears it.
    QTimer::singleShot(0, this, [this, image] { finish(image); });
}

void ProxyImageLoader::startFromServer(const QString &fileUgid)
{
    NetworkBackend::Request request;
    try {
        request = ApiService::sessionRequest(
            QStringLiteral("/v1/file-folder/files/") + ApiService::pathSegment(fileUgid) + QStringLiteral("/proxy"), false);
    } catch (const std::exception &) {
        // A request that cannot be built fails on the next turn too, after the caller has had time
        // to connect.
        QTimer::singleShot(0, this, [this] { finish(QImage()); });
        return;
    }
    NetworkReply *reply = ApiService::network().send(request);
    m_reply = reply;
    // As the reply's child the timer goes with it. It limits the whole transfer to two minutes,
    // not the pauses within it.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &NetworkReply::abort);
    deadline->start(kDeadlineMs);
    connect(reply, &NetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // The announced total can end an oversized download early; the received count covers
        // servers that announce none. Exactly 67,108,864 bytes still pass.
        if (received > kMaxBytes || total > kMaxBytes) {
            reply->abort();
            return;
        }
        Q_EMIT progress(received, total > 0 ? total : -1);
    });
    connect(reply, &NetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Without a status the value is 0, which falls outside 200 to 299 and so counts as a
        // failure.
        const int status = reply->status().value_or(0);
        QImage image;
        if (reply->error() == NetworkBackend::Error::none && status >= 200 && status <= 299)
            image = QImage::fromData(reply->readAll());
        else
            Diag::line(kTag + QStringLiteral("the picture could not be loaded (status ") + QString::number(status) + QLatin1Char(')'));
        finish(image);
    });
}

void ProxyImageLoader::finish(const QImage &image)
{
    if (m_done)
        return;
    // Set before the signals, so a slot that asks isDone() already sees true. A null image, as
    // from bytes that do not decode, is reported as failed.
    m_done = true;
    if (image.isNull())
        Q_EMIT failed();
    else
        Q_EMIT loaded(image);
}

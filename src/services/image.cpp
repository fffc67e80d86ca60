#include "services/image.h"

#include "platform/directories.h"
#include "utils/clock.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <libheif/heif.h>

#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// What a worker hands back: its value or what it threw, raised again on the caller's side.
template<typename T>
struct WorkerResult {
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T, typename Fn>
QFuture<WorkerResult<T>> onWorker(Fn fn)
{
    return QtConcurrent::run([fn = std::move(fn)]() {
        WorkerResult<T> result;
        try {
            result.value = fn();
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
}

bool looksLikeHeif(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    return heif_check_filetype(data, static_cast<int>(std::min<qsizetype>(bytes.size(), 64))) == heif_filetype_yes_supported;
}

// HEIC and AVIF through libheif, with the picture's rotation and mirroring applied.
QImage decodeHeif(const QByteArray &bytes)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), static_cast<size_t>(bytes.size()),
                                                   nullptr)
            .code != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle, heif_image_handle_release);
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return {};
    return QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
}

// Reads at the fit size straight away where the decoder can (JPEG scales while decoding).
QImage decodeFitted(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && !stored.isEmpty()) {
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize target = ImageService::fitSize(shown.width(), shown.height());
        // The reader scales before it turns the picture upright.
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    return reader.read();
}

QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

// "compressed_<ms>.jpg", created exclusively: a name already taken gets a counter.
QString writeExclusive(const QByteArray &jpeg)
{
    const QString folder = Directories::temporary();
    if (!Directories::ensure(folder))
        throw std::runtime_error("The temporary folder cannot be made");
    const qint64 ms = Clock::instance().nowMs();
    for (int attempt = 0;; ++attempt) {
        const QString name = attempt == 0 ? QStringLiteral("compressed_%1.jpg").arg(ms)
                                          : QStringLiteral("compressed_%1_%2.jpg").arg(ms).arg(attempt);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists() && attempt < 1000)
                continue;
            throw std::runtime_error(file.errorString().toStdString());
        }
        if (file.write(jpeg) != jpeg.size() || !file.flush()) {
            const std::string error = file.errorString().toStdString();
            file.remove();
            throw std::runtime_error(error);
        }
        file.close();
        return file.fileName();
    }
}

QCoro::Task<QByteArray> readWholeFile(QString path)
{
    auto read = [path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        return file.readAll();
    };
    WorkerResult<QByteArray> result = co_await onWorker<QByteArray>(std::move(read));
    if (result.error)
        std::rethrow_exception(result.error);
    co_return std::move(*result.value);
}

} // namespace

QSize ImageService::fitSize(int width, int height)
{
    const double scale = std::min(double(kMaxWidth) / width, double(kMaxHeight) / height);
    const auto side = [scale](int source) {
        const double scaled = std::round(source * scale); // halves away from zero
        return std::max(1, static_cast<int>(scaled));
    };
    return {side(width), side(height)};
}

std::optional<QByteArray> ImageService::_resizeToJpeg(const QByteArray &bytes)
{
    QImage image = looksLikeHeif(bytes) ? decodeHeif(bytes) : decodeFitted(bytes);
    if (image.isNull())
        return std::nullopt;
    const QSize target = fitSize(image.width(), image.height());
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = onWhite(image);

    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(kQuality);
    if (!writer.write(image))
        throw std::runtime_error(writer.errorString().toStdString());
    return jpeg;
}

QCoro::Task<ImageService::Compressed> ImageService::compressImage(QString path)
{
    const QByteArray bytes = co_await readWholeFile(path);
    co_return co_await compressBytes(bytes);
}

QCoro::Task<ImageService::Compressed> ImageService::compressBytes(QByteArray bytes)
{
    auto resize = [bytes] { return _resizeToJpeg(bytes); };
    WorkerResult<std::optional<QByteArray>> result = co_await onWorker<std::optional<QByteArray>>(std::move(resize));
    if (result.error)
        std::rethrow_exception(result.error);
    if (!*result.value)
        throw std::runtime_error("Failed to decode image");
    const QByteArray jpeg = std::move(**result.value);
    Compressed compressed;
    compressed.file = writeExclusive(jpeg);
    compressed.previewBytes = jpeg;
    co_return compressed;
}

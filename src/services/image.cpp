/*
 * Turns a picture of a supported format into a JPEG fitted to the size box, and writes it to a new
 * temporary file. Reading and converting run on worker threads, and what they throw is carried
 * back and raised again in the awaiting coroutine. HEIC and AVIF go through libheif, loaded at run
 * time; everything else goes through Qt's image reader. Both paths then meet in the same scaling,
 * flattening and encoding.
 */
#include "services/image.h"

#include "platform/directories.h"
#include "utils/clock.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLibrary>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <libheif/heif.h>

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <stdexcept>

namespace {

// What a worker hands back: its value or what it threw, raised again on the caller's side.
template<typename T>
struct WorkerResult {
    // Empty exactly when error is set, so callers look at error before they take the value.
    std::optional<T> value;
    std::exception_ptr error;
};

// QFuture carries QException types across threads and turns others into QUnhandledException.
// Catching here keeps the original, with its message, for rethrow_exception.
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

// libheif, opened the first time a picture is decoded: linked in, it and its codecs would be
// loaded and relocated at every start, before the first frame.
struct Heif {
    // decltype takes the signature from the header without using the function, so no link to the
    // library arises.
    decltype(&heif_check_filetype) checkFiletype = nullptr;
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) readFromMemory = nullptr;
    decltype(&heif_context_get_primary_image_handle) primaryHandle = nullptr;
    decltype(&heif_image_handle_release) handleRelease = nullptr;
    decltype(&heif_decode_image) decodeImage = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;
    decltype(&heif_image_get_plane_readonly) planeReadonly = nullptr;
    decltype(&heif_image_get_width) width = nullptr;
    decltype(&heif_image_get_height) height = nullptr;

    // The library with every entry resolved, or none when it is missing or lacks one.
    static const Heif *get()
    {
        // Loaded once, and the initialization of a static is thread-safe, so workers may arrive
        // here together. A failed load is remembered as well: it is not tried again while the
        // process runs.
        static const std::optional<Heif> loaded = load();
        return loaded ? &*loaded : nullptr;
    }

private:
    static std::optional<Heif> load()
    {
        // Never unloaded (a QLibrary's destructor leaves the library loaded): decoders on other
        // threads may still be in it.
        static QLibrary library(QStringLiteral("heif"), 1);
        if (!library.load())
            return std::nullopt;
        Heif h;
        bool complete = true;
        auto resolve = [&](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
            // One missing entry spoils the whole set, so users of get() need not check single
            // pointers.
            complete = complete && slot;
        };
        resolve(h.checkFiletype, "heif_check_filetype");
        resolve(h.contextAlloc, "heif_context_alloc");
        resolve(h.contextFree, "heif_context_free");
        resolve(h.readFromMemory, "heif_context_read_from_memory_without_copy");
        resolve(h.primaryHandle, "heif_context_get_primary_image_handle");
        resolve(h.handleRelease, "heif_image_handle_release");
        resolve(h.decodeImage, "heif_decode_image");
        resolve(h.imageRelease, "heif_image_release");
        resolve(h.planeReadonly, "heif_image_get_plane_readonly");
        resolve(h.width, "heif_image_get_width");
        resolve(h.height, "heif_image_get_height");
        if (!complete)
            return std::nullopt;
        return h;
    }
};

bool looksLikeHeif(const QByteArray &bytes)
{
    const Heif *heif = Heif::get();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    // The head of the file is enough to tell the type. Without the library, or for a type it does
    // not support, the answer is false and the bytes go to Qt's reader.
    return heif && heif->checkFiletype(data, static_cast<int>(std::min<qsizetype>(bytes.size(), 64))) == heif_filetype_yes_supported;
}

// HEIC and AVIF through libheif, with the picture's rotation and mirroring applied.
QImage decodeHeif(const QByteArray &bytes)
{
    const Heif *heif = Heif::get();
    if (!heif)
        return {};
    // The three owners are declared in the order context, handle, image, so they are released in
    // reverse, each before what it came from.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif->contextAlloc(), heif->contextFree);
    // The context reads straight from bytes, which therefore has to stay alive and unchanged until
    // the context is freed.
    if (heif->readFromMemory(context.get(), bytes.constData(), static_cast<size_t>(bytes.size()), nullptr).code != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif->primaryHandle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle, heif->handleRelease);
    heif_image *rawImage = nullptr;
    if (heif->decodeImage(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif->imageRelease);
    // The distance between rows in bytes, which may be more than width * 4 when rows are padded,
    // so QImage has to be told.
    int stride = 0;
    const uint8_t *plane = heif->planeReadonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif->width(image.get(), heif_channel_interleaved);
    const int height = heif->height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        return {};
    // The QImage only wraps memory that belongs to image. The deep copy is what survives the
    // release at the end of this function.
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
    // When the format cannot tell its size beforehand, the picture is read at full size and
    // _resizeToJpeg scales it afterwards.
    if (stored.isValid() && !stored.isEmpty()) {
        // The bit is set in every transformation with a quarter turn, 270 degrees included. A
        // picture stored as 4000x3000 is then shown as 3000x4000, so the fit is worked out for the
        // shown size and turned back for the reader.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize target = ImageService::fitSize(shown.width(), shown.height());
        // The reader scales before it turns the picture upright.
        reader.setScaledSize(turned ? target.transposed() : target);
    }
    return reader.read();
}

// JPEG has no transparency, so see-through parts are blended onto white here.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Painting has to end before the image it draws on is handed out.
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
    // For ms 5 the names run compressed_5.jpg, compressed_5_1.jpg and so on up to
    // compressed_5_1000.jpg.
    for (int attempt = 0;; ++attempt) {
        const QString name = attempt == 0 ? QStringLiteral("compressed_%1.jpg").arg(ms)
                                          : QStringLiteral("compressed_%1_%2.jpg").arg(ms).arg(attempt);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another try. Any other error, such as a folder without
            // write access, throws at once.
            if (file.exists() && attempt < 1000)
                continue;
            throw std::runtime_error(file.errorString().toStdString());
        }
        // flush() brings a full disk to light here, while the incomplete file can still be
        // removed.
        if (file.write(jpeg) != jpeg.size() || !file.flush()) {
            // Copied before remove(), which can replace the error text.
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

// Both sides must be above zero; the callers rule out empty sizes. The scale is not held to 1, so
// a small picture grows: in a box of 1000x1000, 4000x2000 and 500x250 both become 1000x500.
QSize ImageService::fitSize(int width, int height)
{
    const double scale = std::min(double(kMaxWidth) / width, double(kMaxHeight) / height);
    const auto side = [scale](int source) {
        const double scaled = std::round(source * scale); // halves away from zero
        // A very thin picture would round to nothing: 5000x1 at scale 0.2 gives a height of 0,
        // raised to 1.
        return std::max(1, static_cast<int>(scaled));
    };
    return {side(width), side(height)};
}

// Gives nullopt when the bytes cannot be decoded, and throws when the JPEG cannot be encoded.
std::optional<QByteArray> ImageService::_resizeToJpeg(const QByteArray &bytes)
{
    QImage image = looksLikeHeif(bytes) ? decodeHeif(bytes) : decodeFitted(bytes);
    if (image.isNull())
        return std::nullopt;
    // A picture the reader has already fitted gets the same size again and is not scaled twice.
    // The step is for HEIF pictures and for formats of unknown size.
    const QSize target = fitSize(image.width(), image.height());
    // The aspect ratio is already in target, so it is ignored here to land on exactly that size.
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

// Reads the file on one worker and hands the bytes to compressBytes; the source file is not
// changed.
QCoro::Task<ImageService::Compressed> ImageService::compressImage(QString path)
{
    const QByteArray bytes = co_await readWholeFile(path);
    co_return co_await compressBytes(bytes);
}

QCoro::Task<ImageService::Compressed> ImageService::compressBytes(QByteArray bytes)
{
    // The lambda holds its own reference to the shared bytes, so the worker does not depend on
    // this coroutine's frame.
    auto resize = [bytes] { return _resizeToJpeg(bytes); };
    WorkerResult<std::optional<QByteArray>> result = co_await onWorker<std::optional<QByteArray>>(std::move(resize));
    if (result.error)
        std::rethrow_exception(result.error);
    // Two optionals are nested: the outer one is filled because nothing was thrown, and an empty
    // inner one means an undecodable picture.
    if (!*result.value)
        throw std::runtime_error("Failed to decode image");
    const QByteArray jpeg = std::move(**result.value);
    Compressed compressed;
    compressed.file = writeExclusive(jpeg);
    // The preview is the very data written to the file, so it need not be read back.
    compressed.previewBytes = jpeg;
    co_return compressed;
}

// Pictures for cards come back as JPEGs fitted to the 800 × 1600 box, upright, flattened on
// white, written under a fresh name in the app's own temporary folder.
#include "services/image.h"

#include "platform/directories.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Writes the image to memory in the given format. For a JPEG, the turn goes into the file as an
// orientation tag and the pixels stay as they were. A failed write is recorded by EXPECT_TRUE, but
// the caller still gets whatever bytes were produced.
QByteArray encoded(const QImage &image, const char *format, QImageIOHandler::Transformations turn = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

QImage filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    // A QImage made from a size and format starts with uninitialised pixels, so the fill is what
    // makes the picture predictable.
    image.fill(colour);
    return image;
}

// Reads the picture back without applying an orientation tag, since QImageReader leaves
// auto-transform off by default. Size and colour checks on the result therefore see the pixels as
// stored. Bytes that cannot be decoded give a null image.
QImage decoded(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before read(), while the buffer still stands at the start of the picture; the format
    // comes from the content, as no format or file name is given.
    if (format)
        *format = reader.format();
    return reader.read();
}

// Includes hidden files and, through QDir::System, broken links, so an empty list also rules out
// half-written or dot-named leftovers. Subfolders are not listed.
QStringList temporaryEntries()
{
    return QDir(Directories::temporary()).entryList(QDir::Files | QDir::System | QDir::Hidden);
}

// Compares colours channel by channel, because JPEG and HEIC are lossy and rarely return the exact
// value. A difference of 23 passes and 24 fails; alpha is ignored.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

// Runs the task to its end and turns an exception into its message. An empty string means the task
// succeeded, so callers compare with the full expected text.
QString failureOf(QCoro::Task<ImageService::Compressed> task)
{
    try {
        runTask(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A small HEIC with a red left half, when this libheif can encode HEVC.
std::optional<QByteArray> heicOfRedLeftHalf(int w, int h)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // Without an HEVC encoder in libheif there is nothing to build; the context is freed here
    // because this path leaves before the common cleanup. The empty optional makes the test skip.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(context);
        return std::nullopt;
    }
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image *image = nullptr;
    heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, w, h, 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are found by stride, not by w * 3, since libheif may pad them; within a row a
            // pixel takes three bytes.
            uint8_t *p = plane + y * stride + x * 3;
            // With w = 64, columns 0 to 31 become (220, 20, 20) and columns 32 to 63 become (20,
            // 20, 220).
            p[0] = x < w / 2 ? 220 : 20;
            p[1] = 20;
            p[2] = x < w / 2 ? 20 : 220;
        }
    heif_context_encode_image(context, image, encoder, nullptr, nullptr);
    heif_encoder_release(encoder);
    heif_image_release(image);
    QByteArray out;
    // libheif takes a plain C callback, so the lambda captures nothing and receives the output
    // array through the user pointer. Appending keeps the result whole even if the data comes in
    // several pieces.
    heif_writer writer{1, [](heif_context *, const void *data, size_t size, void *target) {
                           static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    heif_context_write(context, &writer, &out);
    heif_context_free(context);
    return out;
}

} // namespace

TEST(ImageFit, OneSideTouchesTheBoxWhetherThePictureIsLargerOrSmaller)
{
    struct Case {
        int w, h, tw, th;
    };
    // The expected scale is the smaller of 800 / w and 1600 / h, rounded to whole pixels and at
    // least 1. So 3000 × 4000 gives 800 × 1066.7, hence 1067, and 1 × 10000 scales by 0.16, where
    // the width is held at 1.
    const Case cases[] = {
        {4000, 3000, 800, 600}, {3000, 4000, 800, 1067}, {1000, 4000, 400, 1600}, {1920, 1080, 800, 450},
        {800, 1600, 800, 1600}, {400, 300, 800, 600},    {100, 100, 800, 800},    {1, 10000, 1, 1600},
        {10000, 1, 800, 1},     {3, 2, 800, 533},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(ImageService::fitSize(c.w, c.h), QSize(c.tw, c.th));
    }
}

TEST(ImageCompression, EveryPictureComesBackAsAJpegOfTheFitSize)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QSize size;
    };
    const Case cases[] = {
        {"a small PNG is enlarged", encoded(filled(400, 300, Qt::blue), "png"), {800, 600}},
        {"a JPEG that fits is still encoded again", encoded(filled(800, 1600, Qt::green), "jpeg"), {800, 1600}},
        {"a strip keeps a width of 1", encoded(filled(1, 10000, Qt::red), "png"), {1, 1600}},
        {"a large JPEG shrinks", encoded(filled(4000, 3000, Qt::gray), "jpeg"), {800, 600}},
        {"a BMP", encoded(filled(160, 320, Qt::yellow), "bmp"), {800, 1600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ImageService::Compressed out = runTask(ImageService::compressBytes(c.bytes));
        QByteArray format;
        const QImage image = decoded(out.previewBytes, &format);
        EXPECT_EQ(format, "jpeg");
        EXPECT_EQ(image.size(), c.size);
        // A picture already 800 × 1600 must not be handed through unchanged, even though its size
        // needs no work.
        EXPECT_NE(out.previewBytes, c.bytes);
        QFile file(out.file);
        // ASSERT leaves the whole test, so the cases after a missing file are not run.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), out.previewBytes);
        // The file must lie directly in the temporary folder, not in a subfolder of it.
        EXPECT_EQ(QFileInfo(out.file).absolutePath(), QFileInfo(Directories::temporary()).absoluteFilePath());
    }
}

TEST(ImageCompression, TransparencyLiesOnWhiteWithoutAnAlphaChannel)
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    // Transparent pixels hold black beneath their zero alpha, so merely dropping the alpha channel
    // would turn the right half black and fail the last check.
    picture.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of this statement, which finishes the drawing
    // before the picture is encoded.
    QPainter(&picture).fillRect(0, 0, 100, 100, Qt::black);
    const QImage out = decoded(runTask(ImageService::compressBytes(encoded(picture, "png"))).previewBytes);
    EXPECT_FALSE(out.hasAlphaChannel());
    // The 200 × 100 picture grows four times to 800 × 400, with the edge at x = 400. Both samples
    // lie 300 pixels from it, out of reach of smoothing and JPEG artefacts.
    EXPECT_TRUE(near(out.pixelColor(100, 200), Qt::black));
    EXPECT_TRUE(near(out.pixelColor(700, 200), Qt::white)) << out.pixelColor(700, 200).name().toStdString();
}

TEST(ImageCompression, APictureTurnedByItsOrientationTagComesBackUpright)
{
    // Stored 300 wide and 100 high, red on its left third; the tag turns it a quarter clockwise,
    // so it shows 100 wide and 300 high with the red on top.
    QImage stored = filled(300, 100, Qt::blue);
    QPainter(&stored).fillRect(0, 0, 100, 100, Qt::red);
    const QByteArray jpeg = encoded(stored, "jpeg", QImageIOHandler::TransformationRotate90);
    const QImage out = decoded(runTask(ImageService::compressBytes(jpeg)).previewBytes);
    // Upright, 100 × 300 scales by 1600 / 300 to 533 × 1600. Had the tag been ignored, 300 × 100
    // would have given 800 × 267.
    EXPECT_EQ(out.size(), QSize(533, 1600));
    // The red third now covers about the top 533 rows, so y = 200 is red and y = 1400 is blue.
    EXPECT_TRUE(near(out.pixelColor(266, 200), Qt::red));
    EXPECT_TRUE(near(out.pixelColor(266, 1400), Qt::blue));
}

TEST(ImageCompression, AHeicPictureIsDecoded)
{
    const std::optional<QByteArray> heic = heicOfRedLeftHalf(64, 32);
    if (!heic || heic->isEmpty())
        GTEST_SKIP() << "this libheif cannot encode HEVC";
    const QImage out = decoded(runTask(ImageService::compressBytes(*heic)).previewBytes);
    // 64 × 32 scales by 12.5, which puts the colour edge at x = 400, between the two samples.
    EXPECT_EQ(out.size(), QSize(800, 400));
    EXPECT_TRUE(near(out.pixelColor(100, 200), QColor(220, 20, 20)));
    EXPECT_TRUE(near(out.pixelColor(700, 200), QColor(20, 20, 220)));
}

TEST(ImageCompression, BytesThatHoldNoPictureFailAndWriteNothing)
{
    // Text and an empty array end with the same message, so empty input has no error of its own.
    for (const QByteArray &bytes : {QByteArray("just some text, not a picture"), QByteArray()}) {
        EXPECT_EQ(failureOf(ImageService::compressBytes(bytes)), QStringLiteral("Failed to decode image"));
        // Holds only if the temporary folder was empty when the test began.
        EXPECT_EQ(temporaryEntries(), QStringList());
    }
}

TEST(ImageCompression, AMissingFileFailsWithTheFileSystemsErrorAndWritesNothing)
{
    // The parent folder does not exist either. The expected text is the system's message for a
    // missing path, which tells this failure apart from a decoding one.
    const QString missing = QDir(Directories::appSupport()).filePath(QStringLiteral("nowhere/picture.png"));
    EXPECT_EQ(failureOf(ImageService::compressImage(missing)), QStringLiteral("No such file or directory"));
    EXPECT_EQ(temporaryEntries(), QStringList());
}

TEST(ImageCompression, AFileOnDiskIsCompressedLikeItsBytes)
{
    const QString path = QDir(Directories::appSupport()).filePath(QStringLiteral("picked.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(filled(400, 300, Qt::blue), "png"));
    // Closing flushes the buffered bytes, so the service reads a complete file from the path.
    file.close();
    EXPECT_EQ(decoded(runTask(ImageService::compressImage(path)).previewBytes).size(), QSize(800, 600));
}

TEST(ImageCompression, CompressionsInTheSameMillisecondNeverReplaceAFileOfThatName)
{
    // The fake clock stands still, so both compressions below see the same millisecond and would
    // choose the same first name.
    FakeClock clock;
    // The folder has to exist before the link can be placed in it.
    ASSERT_TRUE(Directories::ensure(Directories::temporary()));
    // Whatever already holds the first name (here a link to a file of the learner's) stays.
    const QString learnersFile = QDir(Directories::appSupport()).filePath(QStringLiteral("notes.txt"));
    QFile own(learnersFile);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("keep me");
    own.close();
    const QString taken = QDir(Directories::temporary()).filePath(QStringLiteral("compressed_%1.jpg").arg(clock.nowMs()));
    // Opening this name for writing would follow the link and overwrite notes.txt, which is why
    // the content is read again at the end.
    ASSERT_TRUE(QFile::link(learnersFile, taken));

    const QByteArray png = encoded(filled(40, 30, Qt::blue), "png");
    const ImageService::Compressed first = runTask(ImageService::compressBytes(png));
    const ImageService::Compressed second = runTask(ImageService::compressBytes(png));
    EXPECT_NE(first.file, taken);
    EXPECT_NE(second.file, taken);
    EXPECT_NE(first.file, second.file);
    // The millisecond stays at the front of the name; what makes it unique comes after it.
    EXPECT_TRUE(QFileInfo(first.file).fileName().startsWith(QStringLiteral("compressed_%1").arg(clock.nowMs())));
    QFile kept(learnersFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

// The card images and the review: an image shown from the loader's memory and from its disk
// store against a bare QImageReader decode of the same bytes at 300 × the device pixel ratio;
// a slider step of the review setup over 50,000 cards with a category selected against a
// frame's 16 ms; and the memory a review player holds while it cycles through 500 image cards,
// against what it holds after its first 60.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/study/image_loader_service.h"
#include "features/study/review_categories.h"
#include "features/study/ui/review_module.h"
#include "features/study/ui/stable_image_widget.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/route.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Measures three costs of studying with image cards: showing a picture, counting review categories
// and the memory held during a long review. Pictures are generated from seeds and written straight
// into the loader's store folder, so no server is needed. The image part compares medians of runs
// taken in turn, the category part times its first pass apart from the later ones, and the memory
// part compares two readings from one player.
constexpr int kRuns = 25;
constexpr double kDpr = 2.0;

// The gradient and 200 random ellipses give the JPEG enough detail to make decoding real work. The
// seed decides the colours and shapes, so different seeds give different pictures.
QByteArray cardPicture(int seed)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter p(&image);
    QRandomGenerator rng{quint32(seed)};
    QLinearGradient g(0, 0, 1200, 900);
    g.setColorAt(0, QColor::fromRgb(rng.generate()));
    g.setColorAt(1, QColor::fromRgb(rng.generate()));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 200; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate()));
        p.drawEllipse(QPointF(rng.bounded(1200), rng.bounded(900)), rng.bounded(5, 60), rng.bounded(5, 60));
    }
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The floor for the image figures: the least work that turns the bytes into a picture of the shown
// size.
QImage bareDecode(const QByteArray &bytes)
{
    QBuffer buffer;
    // QBuffer ignores setData() while it is open, so the order matters.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    const int w = int(300 * kDpr);
    // Multiplies before dividing, since these are integers: 900 * 600 / 1200 = 450, whereas 900 /
    // 1200 would already be 0. Setting the size before read() lets the JPEG reader scale while it
    // decodes.
    reader.setScaledSize(QSize(w, full.height() * w / full.width()));
    return reader.read();
}

double timeMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads the process's resident size from Linux's /proc, or gives 0 if it can't. A line "VmRSS:
// 123456 kB" loses its six-character label, is trimmed so that the first piece isn't empty, and
// yields 123456.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// A card's side is stored as a JSON string, not as a nested object, hence the conversion to text.
QString side(const QString &text, const QString &image)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("image"), image}}).toJson(QJsonDocument::Compact));
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);

    // Shown from memory and from disk, each decoded afresh at the view's width.
    const QByteArray bytes = cardPicture(1);
    // QFile creates the file but not its folder.
    QDir().mkpath(ImageLoaderService::storeFolder());
    {
        // The inner scope closes the file, so all its bytes are written before the loader reads
        // it.
        QFile file(ImageLoaderService::filePathFor(QStringLiteral("bench"), QStringLiteral("d1")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    // This load and the decode after it are untimed: they bring the bytes into the loader and get
    // one-time set-up, such as loading the JPEG plugin, out of the way.
    runTask(ImageLoaderService::loadImage(QStringLiteral("bench"), QStringLiteral("d1")));
    bareDecode(bytes);
    auto show = [&] {
        const std::optional<QByteArray> got = runTask(ImageLoaderService::loadImage(QStringLiteral("bench"), QStringLiteral("d1")));
        // Without this a pixmap kept from an earlier run could spare the decode that is to be
        // timed.
        QPixmapCache::clear();
        StableImageWidget::provider(QStringLiteral("bench"), *got, 300, kDpr);
    };
    std::vector<double> floors, memory, disk;
    for (int i = 0; i < kRuns; ++i) {
        floors.push_back(timeMs([&] { bareDecode(bytes); }));
        memory.push_back(timeMs(show));
        // Only the disk run follows the clearing. Its load also brings the bytes back into memory,
        // which the next round's memory run depends on.
        ImageLoaderService::clearMemoryCache();
        disk.push_back(timeMs(show));
    }
    const double floor = median(floors);
    BenchReport::figure("card image shown from the memory cache (vs a bare decode at 300 x 2)", median(memory), floor, "ms", 1.5);
    BenchReport::figure("card image shown from the disk store (vs a bare decode at 300 x 2)", median(disk), floor, "ms", 1.5);

    // A slider step redraws the tiles: ten counts and whether the selection picks anything.
    QList<QJsonObject> cards;
    QRandomGenerator rng{3};
    for (int i = 0; i < 50'000; ++i)
        cards.append(QJsonObject{{QStringLiteral("card_ugid"), QStringLiteral("c%1").arg(i)},
                                 {QStringLiteral("card_position"), int(rng.bounded(0, 9))},
                                 {QStringLiteral("test_failed_counter"), int(rng.bounded(0, 14))}});
    // Built outside the timed step, so the figures cover only the counting and picking.
    const ReviewCategories categories(cards, ReviewCategories::defaultBounds());
    const QSet<QString> selected{QStringLiteral("nearMastery"), QStringLiteral("failedSixTimes")};
    auto step = [&] {
        int total = 0;
        for (const auto &c : ReviewCategories::all())
            total += categories.count(c.key);
        total += categories.anyPicked(selected) ? 1 : 0;
        Q_UNUSED(total);
    };
    // Timed alone because later steps may profit from what the first one worked out; the figure
    // for it carries no target.
    const double first = timeMs(step);
    std::vector<double> steps;
    for (int i = 0; i < kRuns; ++i)
        steps.push_back(timeMs(step));
    BenchReport::figure("review setup slider step over 50,000 cards, a category selected (vs a 16 ms frame)", median(steps), 16.0, "ms", 1.0);
    BenchReport::figure("review setup first count and pick over 50,000 cards (vs a 16 ms frame)", first, 16.0, "ms");

    // The player cycling through 500 image cards, each with its own picture.
    Route::setAnimationsEnabled(false);
    QList<QJsonObject> imageCards;
    for (int i = 0; i < 500; ++i)
        imageCards.append(QJsonObject{{QStringLiteral("card_top"), side(QStringLiteral("Card %1").arg(i), QStringLiteral("img%1").arg(i))},
                                      {QStringLiteral("card_bottom"), side(QStringLiteral("Back"), QString())}});
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(cardPicture(100 + i));
    // Distinct bytes per image, as the server would send them.
    auto loader = [&](QString image, QString) -> QCoro::Task<std::optional<QByteArray>> {
        // Eight pictures serve all 500 names: "img13" gives 13 % 8 = 5, the same picture as
        // "img5".
        QByteArray b = pictures[size_t(image.mid(3).toInt() % 8)];
        // JPEG readers stop at the image's end marker, so the name added behind it changes the
        // bytes but not the picture.
        b.append(image.toLatin1());
        co_return b;
    };
    // Declared after the loader and the pictures, so the player is destroyed before the things its
    // loads refer to.
    ReviewModule player(QStringLiteral("d1"), QStringLiteral("biology"), imageCards, 8, loader);
    player.resize(390, 844);
    player.show();
    TestEnv::pump(50);
    long after60 = 0;
    for (int i = 1; i <= 500; ++i) {
        player._goToPage(player.currentPage() + 1);
        // Lets the page's load and painting run before the next turn; otherwise the pages would
        // pass without their pictures.
        TestEnv::pump();
        // By now fonts and other first-use memory are in the baseline, so the ratio shows growth
        // per card and not start-up.
        if (i == 60)
            after60 = residentKb();
    }
    TestEnv::pump(50);
    const long after500 = residentKb();
    // Divides kB by 1024 for MiB: 153,600 kB is 150 MiB, and against 128 MiB after 60 cards that
    // prints 1.17x.
    BenchReport::figure("review player resident memory after 500 image cards (vs after 60)", double(after500) / 1024.0,
                        double(after60) / 1024.0, "MiB", 1.2);
    return 0;
}

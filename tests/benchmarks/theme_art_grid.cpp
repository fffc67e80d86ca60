// A 44-tile grid of pack pictures (one per subject, 800 × 800 PNGs drawn at 120 × 120): its first
// paint with nothing decoded yet (cold) and with the pictures in the cache (warm), against a bare
// QImageReader decoding the same files at tile size one after another. Then the processor time
// the app spends per second with eight clips on screen once the user has gone idle, against the
// same window without clips. Set TAVORA_BENCH_IDLE_SECONDS to shorten the idle minute.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "services/theme_download.h"
#include "support/run_task.h"
#include "support/test_clip.h"
#include "support/test_env.h"
#include "utils/event_wait.h"
#include "utils/idle_gate.h"
#include "widgets/common/theme_asset_image.h"
#include "widgets/common/theme_video_player.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kTile = 120;
constexpr int kColumns = 8;
constexpr int kColdRuns = 5;
constexpr int kWarmRuns = 15;

// Something like a pack's art: gradients and shapes, so the codec has real work.
QImage artFor(int seed)
{
    QImage image(800, 800, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 800, 800);
    sky.setColorAt(0, QColor::fromHsv(seed * 8 % 360, 160, 200));
    sky.setColorAt(1, QColor::fromHsv((seed * 8 + 120) % 360, 200, 120));
    p.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor::fromRgba(random.generate() | 0x80000000u));
        p.drawEllipse(QPointF(random.bounded(800), random.bounded(800)), random.bounded(4, 60), random.bounded(4, 60));
    }
    return image;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The grid shown and painted once with every picture in it, in milliseconds.
double firstPaint()
{
    QElapsedTimer timer;
    timer.start();
    QWidget grid;
    auto *layout = new QGridLayout(&grid);
    layout->setSpacing(4);
    std::vector<ThemeAssetImage *> tiles;
    const QStringList &subjects = ThemeDownloadService::packSubjects();
    for (int i = 0; i < subjects.size(); ++i) {
        auto *tile = new ThemeAssetImage(QStringLiteral("anime"), subjects[i] + QStringLiteral(".box.png"));
        tile->setFixedSize(kTile, kTile);
        layout->addWidget(tile, i / kColumns, i % kColumns);
        tiles.push_back(tile);
    }
    grid.show();
    const auto allShown = [&] {
        return std::all_of(tiles.begin(), tiles.end(), [](ThemeAssetImage *t) { return t->shownState() != QLatin1String("loading"); });
    };
    while (!allShown())
        EventWait::once(5);
    grid.repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    for (ThemeAssetImage *t : tiles)
        if (t->shownState() != QLatin1String("picture"))
            std::fprintf(stderr, "a tile shows no picture: %s\n", qPrintable(t->shownState()));
    return ms;
}

double bareDecode(const QString &pack)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &subject : ThemeDownloadService::packSubjects()) {
        QImageReader reader(pack + QLatin1Char('/') + subject + QStringLiteral(".box.png"));
        reader.setScaledSize(QSize(kTile, kTile));
        const QImage image = reader.read();
        if (image.isNull())
            std::fprintf(stderr, "could not decode %s\n", qPrintable(subject));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Processor time per second of `seconds` of the event loop.
double cpuPerSecond(int seconds)
{
    const double before = cpuMs();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuMs() - before) / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);

    const QString pack = runTask(ThemeDownloadService::getThemeDirectory(QStringLiteral("anime")));
    int seed = 1;
    for (const QString &subject : ThemeDownloadService::packSubjects())
        artFor(seed++).save(pack + QLatin1Char('/') + subject + QStringLiteral(".box.png"), "PNG");

    // The files come from the system's file cache in every pass; "cold" is the app's own cache.
    bareDecode(pack);
    std::vector<double> floors, cold, warm;
    for (int i = 0; i < kColdRuns; ++i) {
        floors.push_back(bareDecode(pack));
        QPixmapCache::clear();
        cold.push_back(firstPaint());
    }
    for (int i = 0; i < kWarmRuns; ++i)
        warm.push_back(firstPaint());
    const double floor = median(floors);
    std::printf("44 tiles of %d px from 800 px PNGs: bare decode on one thread %.1f ms, cold %.1f ms (decoded on %d "
                "threads), warm %.2f ms\n",
                kTile, floor, median(cold), QThread::idealThreadCount(), median(warm));
    BenchReport::figure("cold first paint of 44 pack pictures (vs a bare QImageReader decode of them)", median(cold),
                        floor, "ms");
    BenchReport::figure("warm first paint of 44 pack pictures against one frame", median(warm), 16.0, "ms", 1.0);

    // Idle: the gate on the real clock, no input from here on.
    const int idleSeconds = qMax(5, qEnvironmentVariableIntValue("TAVORA_BENCH_IDLE_SECONDS") ?: 60);
    QWidget window;
    auto *layout = new QGridLayout(&window);
    window.resize(4 * (kTile + 8), 2 * (kTile + 8));
    window.show();
    const double emptyPerSecond = cpuPerSecond(qMin(idleSeconds, 10));
    std::vector<ThemeVideoPlayer *> clips;
    for (int i = 0; i < 8; ++i) {
        const QString name = ThemeDownloadService::packSubjects()[i] + QStringLiteral(".mp4");
        const QString made = TestClip::make(pack + QLatin1Char('/') + name, 60, 320, 240);
        if (!made.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(made));
            return 1;
        }
        auto *clip = new ThemeVideoPlayer(QStringLiteral("anime"), name);
        clip->setFixedSize(kTile, kTile);
        layout->addWidget(clip, i / 4, i % 4);
        clips.push_back(clip);
    }
    IdleGate::install();
    QElapsedTimer waited;
    waited.start();
    while (std::count_if(clips.begin(), clips.end(), [](ThemeVideoPlayer *c) { return c->isPlaying(); }) < 8
           && waited.elapsed() < 10000)
        EventWait::once(20);
    const auto playing = std::count_if(clips.begin(), clips.end(), [](ThemeVideoPlayer *c) { return c->isPlaying(); });
    const double playingPerSecond = cpuPerSecond(2);
    while (IdleGate::isActive())
        EventWait::once(50);
    const double idlePerSecond = cpuPerSecond(idleSeconds);
    const auto stillPlaying = std::count_if(clips.begin(), clips.end(), [](ThemeVideoPlayer *c) { return c->isPlaying(); });
    std::printf("8 clips: %lld playing while active (%.1f ms processor time a second), %lld after %d idle seconds\n",
                static_cast<long long>(playing), playingPerSecond, static_cast<long long>(stillPlaying), idleSeconds);
    BenchReport::figure("processor time a second, idle with 8 clips on screen (vs the window without them)",
                        idlePerSecond, emptyPerSecond, "ms/s");
    return playing == 8 && stillPlaying == 0 ? 0 : 1;
}

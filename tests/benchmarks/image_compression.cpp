// A 4000 × 3000 camera-sized JPEG compressed for a card, against the least the job takes: a
// bare QImageReader reading it at the fit size and a QImageWriter encoding it at quality 85.
// Prints the median time of each.
#include "benchmarks/bench_report.h"
#include "services/image.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 15;

// Something like a photograph: gradients with detail, so the codec has real work.
QByteArray photoJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(220, 170, 90));
    p.fillRect(image.rect(), sky);
    QRandomGenerator random(7);
    for (int i = 0; i < 3000; ++i) {
        p.setBrush(QColor::fromRgb(random.generate()));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(random.bounded(4000), random.bounded(3000)), random.bounded(5, 80), random.bounded(5, 80));
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

QByteArray bareScaledReadAndWrite(const QByteArray &jpeg)
{
    QBuffer in;
    in.setData(jpeg);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setScaledSize(QSize(800, 600));
    const QImage image = reader.read();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return out;
}

double timeMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-home-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    TestEnv::setQuietSink();

    const QByteArray jpeg = photoJpeg();
    // One of each first, so neither pays for loading the codec.
    bareScaledReadAndWrite(jpeg);
    runTask(ImageService::compressBytes(jpeg));

    // Taken in turn, so a busy moment of the machine weighs on both alike.
    std::vector<double> floors, ours;
    for (int i = 0; i < kRuns; ++i) {
        floors.push_back(timeMs([&] { bareScaledReadAndWrite(jpeg); }));
        ours.push_back(timeMs([&] { runTask(ImageService::compressBytes(jpeg)); }));
    }
    const double floor = median(floors);
    BenchReport::figure("compressBytes of a 4000x3000 JPEG (vs a bare scaled read and write)", median(ours), floor, "ms", 1.2);
    return 0;
}

// A 64 MiB server file read through the media device in the player's 64 KiB reads, straight
// through and with a seek past 8 MiB after every 8 MiB read, against one plain GET of the same
// body on the same loopback server (the floor). Prints the median time of each and the most
// the device held.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/media_source.h"
#include "features/cloud_files/ranged_media_device.h"
#include "services/api.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kSize = qint64(64) << 20;
constexpr qint64 kRead = qint64(64) << 10;
constexpr int kRuns = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double plainGet(const QUrl &url)
{
    QElapsedTimer timer;
    timer.start();
    NetworkReply *reply = ApiService::network().get(url);
    qint64 got = 0;
    QObject::connect(reply, &NetworkReply::readyRead, reply, [&] { got += reply->readAll().size(); });
    TestEnv::waitUntil([&] { return reply->isFinished(); }, 60000);
    got += reply->readAll().size();
    reply->deleteLater();
    return got == kSize ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

double throughDevice(const QUrl &url, qint64 seekEvery, qint64 *most)
{
    QElapsedTimer timer;
    timer.start();
    RangedMediaDevice device(url, MediaSource::sessionHeaders());
    runTask(device.start());
    QByteArray piece(kRead, Qt::Uninitialized);
    qint64 total = 0;
    qint64 nextSeek = seekEvery;
    while (!device.atEnd()) {
        if (device.bytesAvailable() == 0 && !TestEnv::waitUntil([&] { return device.bytesAvailable() > 0 || device.atEnd(); }, 60000))
            return -1;
        total += device.read(piece.data(), kRead);
        *most = std::max(*most, device.bufferedBytes());
        if (seekEvery > 0 && device.pos() >= nextSeek && nextSeek + seekEvery < kSize) {
            // Skips ahead past the window, as a user dragging the slider does.
            nextSeek += seekEvery;
            device.seek(nextSeek);
            nextSeek += seekEvery;
        }
    }
    return total > 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Diag::setSink([](const QString &) {});
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));

    QByteArray body(kSize, Qt::Uninitialized);
    for (qint64 i = 0; i < kSize; ++i)
        body[i] = char(i * 31);
    FakeServer server;
    server.onRanged(QStringLiteral("GET"), QStringLiteral("/media"), body);
    const QUrl url(server.baseUrl() + QStringLiteral("/media"));

    std::vector<double> plain, straight, seeking;
    qint64 most = 0;
    for (int i = 0; i < kRuns; ++i) {
        plain.push_back(plainGet(url));
        straight.push_back(throughDevice(url, 0, &most));
        seeking.push_back(throughDevice(url, qint64(8) << 20, &most));
    }
    const double floor = median(plain);
    BenchReport::figure("64 MiB through the media device", median(straight), floor, "ms", 1.5);
    // No target: every new range makes the loopback server slice and copy the rest of the
    // body, which the floor's single GET does not pay.
    BenchReport::figure("64 MiB through the media device, a seek every 8 MiB", median(seeking), floor, "ms");
    BenchReport::figure("most bytes the device held", double(most) / (1 << 20),
                        double(RangedMediaDevice::kMostHeld) / (1 << 20),
                        "MiB", 1.0);
    return 0;
}

// The AI settings' usage section showing a reply whose two logs hold 3,000 uses over thirty
// days, against the same reply with empty logs: from the refresh to the section painted, the
// median of each. The logs are counted into days on the UI thread, so they must cost little.
#include "benchmarks/bench_report.h"
#include "features/settings/ui/ai_usage_section.h"
#include "platform/app_config.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Compares how long the usage section takes to refresh and draw itself with full logs and with
// empty ones. main() points the app at a loopback server, signs in and waits for the section to
// settle, then calls measure() once for each reply. Both runs use the same section and include the
// same request round trip, so the difference comes from the logs. The full reply is measured last
// because the closing check looks at what the section then holds.
constexpr int kLogs = 3000;
constexpr int kRounds = 15;

QJsonObject reply(int logs)
{
    QJsonArray hourly, daily, files, notes;
    for (int h = 0; h < 24; ++h)
        hourly.append(h % 4);
    for (int d = 0; d < 30; ++d)
        daily.append(d % 6);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < logs; ++i) {
        // Steps back 863 s per use from one fixed moment: the last of 3,000 lies 2999 * 863 =
        // 2,588,137 s back, just under thirty days. Uses alternate between the two lists, 1,500
        // each, which agrees with the "used" values below.
        const QString at = now.addSecs(-qint64(i) * 863).toString(Qt::ISODateWithMs);
        (i % 2 ? notes : files).append(at);
    }
    const QJsonObject windows{{"used", 12}, {"limit", 20}, {"hourlyCounts", hourly}, {"dailyCounts", daily},
                              {"weekly", QJsonObject{{"used", 64}, {"limit", 100}}},
                              {"monthly", QJsonObject{{"used", 300}, {"limit", 400}}}};
    return QJsonObject{{"data", QJsonObject{{"aiGeneration", windows},
                                            {"fileGeneration", QJsonObject{{"used", logs / 2}, {"limit", kLogs}, {"logs", files}}},
                                            {"noteUsage", QJsonObject{{"used", logs / 2}, {"limit", kLogs}, {"logs", notes}}}}}};
}

// Sent as is: the loopback server would otherwise spend far longer compressing the logs than the
// app spends on them.
FakeServer::Response plain(int logs)
{
    return FakeServer::Response::text(QJsonDocument(reply(logs)).toJson(QJsonDocument::Compact), 200,
                                      QStringLiteral("application/octet-stream"));
}

// Takes a copy because it sorts, and needs at least one value. With 15 rounds it returns index 7,
// the true middle.
double medianMs(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// From the refresh to the section's picture, for each round.
double measure(FakeServer &server, AiUsageSection &section, int logs)
{
    // The reply is built and serialised here, before any clock starts.
    server.on("GET", "/v1/analytics/ai-usage", plain(logs));
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        // Connected before refresh() so the end of loading can't be missed. Changes signalled
        // while loading is still under way don't end the wait.
        const QMetaObject::Connection done = QObject::connect(section.state(), &AiUsageState::changed, &loop, [&] {
            if (!section.state()->isLoading())
                loop.quit();
        });
        section.state()->refresh();
        loop.exec();
        QObject::disconnect(done);
        // Objects handed to deleteLater() go now, so their removal is timed in the round that
        // caused it and not in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // grab() paints the section into a pixmap at once, without waiting for a paint event.
        section.grab();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return medianMs(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    FakeServer server;
    // The address, the session and a first reply are all in place before the section exists, so
    // whatever it loads by itself is answered locally.
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));
    server.on("GET", "/v1/analytics/ai-usage", plain(0));

    AiUsageSection section;
    section.resize(600, 900);
    section.show();
    // A load still running here would end the first round's wait in measure() too early.
    TestEnv::waitUntil([&] { return !section.state()->isLoading(); }, 10000);

    const double none = measure(server, section, 0);
    const double many = measure(server, section, kLogs);
    if (!section.state()->data() || !section.findChild<QWidget *>(QStringLiteral("noteUsage")))
        std::fprintf(stderr, "the logs were not shown\n");
    std::printf("usage section, refresh to picture: no logs %.2f ms, %d logs %.2f ms\n", none, kLogs, many);
    // The empty run is the floor: 10 ms without logs and 14 ms with them prints 1.40x, within the
    // target.
    BenchReport::figure("AI usage section with 3000 logs", many, none, "ms", 1.5);
    return 0;
}

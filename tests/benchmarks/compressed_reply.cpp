// One deck's card list (~150 KB of JSON) fetched through the REST client from a loopback
// server, plain and compressed. Prints the median time per request and the longest stall of
// the UI thread's event loop meanwhile. The last line lets the fake server compress on the fly
// with the encoding the client offers first; its time is mostly the server's compression.
#include "benchmarks/bench_report.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/gzip.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kCards = 500;
// An odd count, so the median is one run's own time: after sorting, 15 / 2 = 7 picks the eighth of
// the fifteen.
constexpr int kRuns = 15;

// Builds the body in the data.cardsList shape that apiFetch counts. Both card sides are JSON texts
// inside JSON strings, so their inner quotes go out escaped, and every tenth card (50 of 500) has
// a colour.
QByteArray deckReply()
{
    QJsonArray cards;
    for (int i = 0; i < kCards; ++i)
        cards.append(QJsonObject{
            {"card_ugid", QStringLiteral("card-7-%1").arg(i)},
            {"card_top", QStringLiteral("{\"text\":\"Question %1 of deck 7\",\"image\":\"\"}").arg(i)},
            {"card_bottom", QStringLiteral("{\"text\":\"The answer to question %1, a little longer\",\"image\":\"\"}").arg(i)},
            {"card_position", i % 6},
            {"test_failed_counter", i % 3},
            {"last_seen", "2025-05-01T10:00:00.000Z"},
            {"carry_temp", 0},
            {"is_removed", 0},
            {"cardColor", i % 10 == 0 ? QJsonArray{"red"} : QJsonArray()}});
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"cardsList", cards}}}}).toJson(QJsonDocument::Compact);
}

struct Figure {
    double medianMs = 0;
    double worstStallMs = 0;
};

// Runs `request` kRuns times; a 1 ms timer on the same loop measures how long it went unserved.
Figure measure(const std::function<void()> &request)
{
    std::vector<double> times;
    double worstStall = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer ticker;
        ticker.setInterval(1);
        // The stall is the longest gap up to a tick, so the timer's own 1 ms is part of it: ticks
        // at 1, 2 and 9 ms give 7. The lambda refers to sinceTick and stall, which are declared
        // before the ticker and so outlive it.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer timer;
        timer.start();
        sinceTick.start();
        ticker.start();
        // The request has to run an event loop itself, on this thread, or the ticker would get no
        // chance to fire and the stall would stay 0.
        request();
        ticker.stop();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        worstStall = std::max(worstStall, stall);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], worstStall};
}

void apiFetch(const QString &path)
{
    // The cards are counted within the timed call. In QJson a missing or wrongly typed key reads
    // as an empty array, so such a reply counts 0 cards and ends the program instead of entering a
    // figure.
    const QJsonObject reply = runTask(ApiService::get(path));
    if (reply.value("data").toObject().value("cardsList").toArray().size() != kCards) {
        std::fprintf(stderr, "unexpected reply from %s\n", qPrintable(path));
        std::exit(1);
    }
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

    const QByteArray body = deckReply();
    FakeServer server;
    // A content type the fake server does not compress by itself.
    const auto encoded = [](const QByteArray &bytes, const QString &encoding) {
        // The bytes go out as given: the caller must have compressed them already, and the header
        // only names the encoding. An empty encoding leaves the header off.
        FakeServer::Response r = FakeServer::Response::text(bytes, 200, QStringLiteral("application/json; charset=utf-8"));
        if (!encoding.isEmpty())
            r.headers = {{QStringLiteral("Content-Encoding"), encoding}};
        return r;
    };
    const QByteArray gzip = TestGzip::compress(body);
    server.on("GET", "/v1/card/list/plain", encoded(body, QString()));
    server.on("GET", "/v1/card/list/gzip", encoded(gzip, QStringLiteral("gzip")));
    // HTTP's "deflate" means the zlib format, with its header and checksum, hence the format
    // argument.
    server.on("GET", "/v1/card/list/deflate", encoded(TestGzip::compress(body, TestGzip::Format::zlib), QStringLiteral("deflate")));
    server.on("GET", "/v1/card/list/negotiated", FakeServer::Response::text(body, 200, QStringLiteral("application/json")));
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    struct Row {
        const char *what;
        QString path;
    };
    // The plain reply has to stay first, as its median is what the rows after it are compared
    // with.
    const Row rows[] = {
        {"plain reply:", QStringLiteral("/v1/card/list/plain")},
        {"gzip reply:", QStringLiteral("/v1/card/list/gzip")},
        {"deflate reply:", QStringLiteral("/v1/card/list/deflate")},
        {"compressed by the fake server:", QStringLiteral("/v1/card/list/negotiated")},
    };
    std::printf("%d cards: %lld bytes of JSON, %lld bytes gzip-compressed; median of %d requests\n", kCards,
                static_cast<long long>(body.size()), static_cast<long long>(gzip.size()), kRuns);
    double plainMs = 0;
    for (const Row &row : rows) {
        const Figure f = measure([&] { apiFetch(row.path); });
        std::printf("%-34s %8.2f ms  (longest event-loop stall %6.2f ms)\n", row.what, f.medianMs, f.worstStallMs);
        // plainMs is still 0 for the first row, which becomes the baseline. The name handed on
        // drops its final colon ("gzip reply:" becomes "gzip reply"), and the temporary string
        // lives until the call returns, so its c_str() stays valid.
        if (plainMs == 0)
            plainMs = f.medianMs;
        else
            BenchReport::figure(std::string(row.what, std::strlen(row.what) - 1).c_str(), f.medianMs, plainMs, "ms");
    }
    // The empty check keeps front() from being called on an empty list.
    const auto sent = server.requestsTo("GET", "/v1/card/list/negotiated");
    std::printf("the client offered: %s\n", qPrintable(sent.isEmpty() ? QString() : sent.front().header("Accept-Encoding")));
    return 0;
}

// A server file read as a seekable device: every range carries the session's headers, seeks
// inside the held window cost no request, others start a range where they land, and the
// failures of the first range reach whoever opens it.
#include "features/cloud_files/media_source.h"
#include "features/cloud_files/ranged_media_device.h"
#include "server/model/drive_part.h"
#include "server/model/http_ranges.h"
#include "server/model/media_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString kPath = QStringLiteral("/media/file");

// Bytes that tell every offset apart.
QByteArray patterned(qint64 size)
{
    // Left uninitialized because the loop writes every byte.
    QByteArray out(size, Qt::Uninitialized);
    // The i / 251 term breaks the repeat that i * 7 alone would have every 256 bytes: offset 0
    // gives 0, while offset 256 gives 1792 + 1, which is 1 in the low byte. Data shifted by a
    // whole block is therefore noticed.
    for (qint64 i = 0; i < size; ++i)
        out[i] = char((i * 7 + i / 251) & 0xff);
    return out;
}

class RangedMediaDeviceTest : public SignedInServerTest
{
protected:
    std::unique_ptr<RangedMediaDevice> device(const QString &path = kPath)
    {
        // The session's headers are taken when the device is made, so a test that changes the
        // session has to do so before calling this. No range is awaited here; each test runs
        // start() itself.
        return std::make_unique<RangedMediaDevice>(QUrl(server.baseUrl() + path), MediaSource::sessionHeaders());
    }
    // Reads `n` bytes at the position as the player does: what is there, then waits for more.
    static QByteArray readSome(RangedMediaDevice &d, qint64 n)
    {
        QByteArray out;
        // Stops at `n` bytes or at the end of the device, whichever comes first, so a read near
        // the end returns fewer bytes.
        while (out.size() < n && !d.atEnd()) {
            // Waits only when nothing is buffered. If the wait runs out, the loop ends with a
            // short result, and the caller's comparison fails instead of the test hanging.
            if (d.bytesAvailable() == 0 && !TestEnv::waitUntil([&] { return d.bytesAvailable() > 0 || d.atEnd(); }))
                break;
            // Asking for just the remainder keeps the result from growing past `n`.
            out += d.read(n - out.size());
        }
        return out;
    }
    QStringList ranges() const
    {
        // Range headers in the order the server logged the requests. A request without the header
        // would show up as an empty entry.
        QStringList out;
        for (const FakeServer::Request &r : server.requestsTo(QStringLiteral("GET"), kPath))
            out << r.header(QStringLiteral("Range"));
        return out;
    }
};

TEST_F(RangedMediaDeviceTest, EveryRangeCarriesTheSessionHeaders)
{
    // Three read-aheads long, so that the seek to the last 100 bytes lands well beyond what the
    // first read has buffered.
    const QByteArray content = patterned(3 * RangedMediaDevice::kReadAhead);
    server.onRanged(QStringLiteral("GET"), kPath, content);
    auto d = device();
    runTask(d->start());
    EXPECT_EQ(d->size(), content.size());
    EXPECT_EQ(readSome(*d, 1000), content.left(1000));
    ASSERT_TRUE(d->seek(content.size() - 100));
    EXPECT_EQ(readSome(*d, 100), content.right(100));

    const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("GET"), kPath);
    ASSERT_FALSE(sent.isEmpty());
    // Checked on every logged request, so the range started by the seek is covered as well as the
    // first.
    for (const FakeServer::Request &r : sent) {
        EXPECT_EQ(r.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
        EXPECT_EQ(r.header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=") + kDeviceId);
        EXPECT_TRUE(r.header(QStringLiteral("Range")).startsWith(QStringLiteral("bytes="))) << r.header(QStringLiteral("Range")).toStdString();
    }
    // The first range is open-ended: it asks from byte 0 without naming a last byte.
    EXPECT_EQ(ranges().constFirst(), QStringLiteral("bytes=0-"));
    const QStringList asked = ranges();
    // Searches all the ranges rather than a fixed position, so the check does not depend on how
    // many requests were made in between.
    EXPECT_TRUE(std::any_of(asked.cbegin(), asked.cend(), [&](const QString &r) {
        return r.startsWith(QStringLiteral("bytes=%1-").arg(content.size() - 100));
    })) << asked.join(u' ').toStdString();
}

TEST_F(RangedMediaDeviceTest, WithoutASessionTheHeadersKeepOnlyTheirPrefixes)
{
    // Must come before device(), which reads the headers from the session.
    Session::clear();
    server.onRanged(QStringLiteral("GET"), kPath, patterned(1000));
    auto d = device();
    runTask(d->start());
    EXPECT_EQ(MediaSource::sessionHeaders(), (MediaHeaders{{"Authorization", "Bearer "}, {"Cache-Control", "deviceid="}}));
    // The server reads the blank after "Bearer" away.
    const FakeServer::Request sent = server.requestsTo(QStringLiteral("GET"), kPath).constFirst();
    EXPECT_EQ(sent.header(QStringLiteral("Authorization")), QStringLiteral("Bearer"));
    EXPECT_EQ(sent.header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid="));
}

TEST_F(RangedMediaDeviceTest, SeeksOutsideTheWindowStartARangeWhereTheyLand)
{
    const qint64 window = RangedMediaDevice::kReadAhead;
    const QByteArray content = patterned(4 * window);
    server.onRanged(QStringLiteral("GET"), kPath, content);
    auto d = device();
    runTask(d->start());
    // Leaves the position at 4096 with the first bytes already read, which the first step goes
    // back to.
    ASSERT_EQ(readSome(*d, 4096), content.left(4096));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return d->bufferedBytes() >= window; })) << "the window fills ahead";

    struct Step {
        const char *what;
        qint64 to;
        bool newRange; // whether the seek asks the server for a range starting there
    };
    // The steps share one device, and each starts from the window the previous one left, so their
    // order is part of the test. Offset 1000 needs a new range the first time, because the jump to
    // 3 * window dropped it, and none the second time.
    const Step steps[] = {
        {"back to the start, still held", 0, false},
        {"ahead inside the window", window / 2, false},
        {"beyond the window", 3 * window, true},
        {"far back, dropped from the window", 1000, true},
        {"back to where that range began", 1000, false},
        {"the last bytes", content.size() - 10, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before the seek, so that only requests caused by this step are judged.
        const qsizetype before = ranges().size();
        ASSERT_TRUE(d->seek(step.to));
        const QByteArray got = readSome(*d, 4096);
        // For the last step mid() is cut short to the 10 bytes that remain, and readSome stops
        // there too.
        EXPECT_EQ(got, content.mid(step.to, 4096));
        EXPECT_EQ(d->pos(), step.to + got.size());
        // Gives a late request time to arrive; otherwise "no new range" could pass merely because
        // it was checked too early.
        TestEnv::pump(20);
        const QStringList after = ranges().mid(before);
        if (!step.newRange) {
            EXPECT_TRUE(after.isEmpty()) << after.join(u' ').toStdString();
            continue;
        }
        ASSERT_FALSE(after.isEmpty());
        EXPECT_TRUE(after.constFirst().startsWith(QStringLiteral("bytes=%1-").arg(step.to))) << after.join(u' ').toStdString();
        // mid(6) cuts off "bytes=" and section() takes what stands before the dash, so
        // "bytes=1000-" yields 1000.
        for (const QString &range : after)
            EXPECT_GE(range.mid(6).section(u'-', 0, 0).toLongLong(), step.to) << "nothing before the seek is asked again";
    }
    EXPECT_TRUE(d->atEnd());
    // One past the size is refused. A seek to the size itself is allowed, as the connection test
    // below relies on.
    EXPECT_FALSE(d->seek(content.size() + 1)) << "no seeking past the end";
}

TEST_F(RangedMediaDeviceTest, ReadingAWholeFileHoldsOnlyTheWindow)
{
    // The odd remainder keeps the file from being a whole number of read-aheads, so the last
    // stretch is a partial one.
    const QByteArray content = patterned(3 * RangedMediaDevice::kReadAhead + 12345);
    server.onRanged(QStringLiteral("GET"), kPath, content);
    auto d = device();
    runTask(d->start());
    QByteArray all;
    qint64 most = 0;
    while (!d->atEnd()) {
        all += readSome(*d, 64 * 1024);
        // Sampled after each piece of up to 64 KiB, so `most` is the highest level seen between
        // reads.
        most = std::max(most, d->bufferedBytes());
    }
    EXPECT_EQ(all, content);
    // The file is larger than three read-aheads, yet bytes already read have to be let go for this
    // bound to hold.
    EXPECT_LE(most, RangedMediaDevice::kMostHeld);
    EXPECT_EQ(ranges().constFirst(), QStringLiteral("bytes=0-"));
}

TEST_F(RangedMediaDeviceTest, ReadsThatOutrunTheStreamWaitOnItsOneRange)
{
    // The player reads without letting the event loop turn between reads.
    const QByteArray content = patterned(4 * RangedMediaDevice::kReadAhead + 999);
    server.onRanged(QStringLiteral("GET"), kPath, content);
    auto d = device();
    runTask(d->start());
    QByteArray all;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    while (!d->atEnd()) {
        // Unlike readSome, nothing here waits between reads. When the buffer is empty, read()
        // itself has to wait for bytes, because a result of 0 before the end fails the next line.
        const qint64 n = d->read(piece.data(), piece.size());
        ASSERT_GT(n, 0) << "at " << d->pos();
        // Only the first `n` bytes of `piece` are fresh; the rest are left over from an earlier
        // turn.
        all.append(piece.constData(), n);
    }
    EXPECT_EQ(all, content);
    // Waiting must not turn into asking again: the whole file arrives through the one range that
    // start() opened.
    EXPECT_EQ(ranges(), QStringList{QStringLiteral("bytes=0-")});
}

TEST_F(RangedMediaDeviceTest, ASeekJustPastTheWindowWaitsForItsRunningRange)
{
    const qint64 window = RangedMediaDevice::kReadAhead;
    const QByteArray content = patterned(4 * window);
    server.onRanged(QStringLiteral("GET"), kPath, content);
    auto d = device();
    runTask(d->start());
    ASSERT_EQ(readSome(*d, 4096), content.left(4096));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return d->bufferedBytes() >= window; }));
    // The position is 4096 with about one window held after it, so the target lies about half a
    // window past the held bytes. The running range gets there soon, which makes waiting for it
    // enough.
    const qint64 past = 4096 + window + window / 2;
    ASSERT_TRUE(d->seek(past));
    EXPECT_EQ(readSome(*d, 4096), content.mid(past, 4096));
    // No second request, unlike the seek to 3 * window in the earlier test, which starts a range
    // of its own.
    EXPECT_EQ(ranges(), QStringList{QStringLiteral("bytes=0-")});
    // The skipped bytes must not pile up while the stream catches up.
    EXPECT_LE(d->bufferedBytes(), RangedMediaDevice::kMostHeld);
}

TEST_F(RangedMediaDeviceTest, RangesAfterOneThatEndedReuseItsConnectionUnlessTheServerClosedIt)
{
    const QByteArray content = patterned(3 * RangedMediaDevice::kReadAhead + 4321);
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "the server closes each connection" : "the server keeps connections");
        // Empties the request log so that the counts below start from zero in each turn.
        server.clearLog();
        server.on(QStringLiteral("GET"), kPath, FakeServer::Handler([&, closes](const FakeServer::Request &r) {
            // The reply is built for the range each request asks for; only the Connection header
            // differs between the two turns.
            FakeServer::Response reply = HttpRanges::reply(r, content, QStringLiteral("audio/wav"));
            if (closes)
                reply.headers.append({QStringLiteral("Connection"), QStringLiteral("close")});
            return reply;
        }));
        auto d = device();
        runTask(d->start());
        QByteArray all;
        while (!d->atEnd())
            all += readSome(*d, 64 * 1024);
        ASSERT_EQ(all, content);
        // At the end of the file a read answers nothing at once and asks for nothing.
        EXPECT_EQ(d->bytesAvailable(), 0);
        EXPECT_TRUE(d->read(100).isEmpty());
        // Seeking to exactly the size is valid and leaves the device at its end without a request,
        // as the count of 1 below confirms.
        EXPECT_TRUE(d->seek(content.size()));
        EXPECT_TRUE(d->atEnd());
        TestEnv::pump(20);
        ASSERT_EQ(ranges().size(), 1);

        // The file spans more than three windows, so byte 10 is long gone from the buffer and has
        // to be asked for again, after the first range has ended.
        ASSERT_TRUE(d->seek(10));
        EXPECT_EQ(readSome(*d, 5000), content.mid(10, 5000));
        const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("GET"), kPath);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent.at(1).header(QStringLiteral("Range")), QStringLiteral("bytes=10-"));
        // An equal client port means the same connection. The ports must match when the server
        // keeps connections and differ when it closes them, hence the comparison with !closes.
        EXPECT_EQ(sent.at(0).peerPort == sent.at(1).peerPort, !closes) << "ports " << sent.at(0).peerPort << ", " << sent.at(1).peerPort;
    }
}

TEST_F(RangedMediaDeviceTest, AServerThatIgnoresRangesIsReadFromWhereTheSeekLanded)
{
    const QByteArray content = patterned(5 * RangedMediaDevice::kReadAhead);
    // Answers 200 with the whole body whatever Range was asked, so the body starts at byte 0 even
    // when the device wanted a later offset.
    server.on(QStringLiteral("GET"), kPath, FakeServer::Response::text(content, 200, QStringLiteral("audio/wav")));
    auto d = device();
    runTask(d->start());
    EXPECT_EQ(d->size(), content.size());
    // Far beyond the first window; the odd 17 keeps the target off any block boundary.
    const qint64 far = 4 * RangedMediaDevice::kReadAhead + 17;
    ASSERT_TRUE(d->seek(far));
    // The device has to skip to the offset in the full body; taking the body's first byte for the
    // seek target would return the wrong data.
    EXPECT_EQ(readSome(*d, 1000), content.mid(far, 1000));
}

TEST_F(RangedMediaDeviceTest, TheFirstRangesFailureReachesTheOpener)
{
    struct Case {
        const char *what;
        std::function<void(FakeServer &)> serve;
        // Empty when no HTTP reply arrived at all, as with the dropped connection.
        std::optional<int> status;
        bool timeout;
    };
    const Case cases[] = {
        {"a refusal", [](FakeServer &s) { s.on("GET", kPath, FakeServer::Response::json({{"message", "Unauthorized"}}, 401)); }, 401, false},
        {"no such file", [](FakeServer &s) { s.on("GET", kPath, FakeServer::Response::json({{"message", "Not found"}}, 404)); }, 404, false},
        {"a server error", [](FakeServer &s) { s.on("GET", kPath, FakeServer::Response::text("oops", 500)); }, 500, false},
        {"a dropped connection", [](FakeServer &s) { s.on("GET", kPath, FakeServer::Response::dropped()); }, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.serve(server);
        auto d = device();
        try {
            runTask(d->start());
            ADD_FAILURE() << "opened";
        } catch (const ApiException &e) {
            EXPECT_EQ(e.statusCode, c.status);
            // Offline and a status exclude each other here: a 401, 404 or 500 proves that the
            // server was reached.
            EXPECT_EQ(e.isOffline(), !c.status.has_value());
        }
        EXPECT_TRUE(d->hasFailed());
        // Without this, a loop that reads until atEnd() would never finish on a device that failed
        // to open.
        EXPECT_TRUE(d->atEnd()) << "a failed device reads as ended";
    }
}

TEST_F(RangedMediaDeviceTest, AHeadLaterThanItsDeadlineIsATimeOut)
{
    // In place before the device starts, so that the deadline runs on this clock and the test does
    // not wait in real time.
    FakeClock clock;
    auto held = FakeServer::Response::held(FakeServer::Response::text("late", 200));
    server.on(QStringLiteral("GET"), kPath, held);
    auto d = device();
    bool done = false;
    bool timedOut = false;
    // The pointers are parameters, not captures, because a coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object.
    auto opening = [](RangedMediaDevice *dev, bool *done, bool *timedOut) -> QCoro::Task<> {
        try {
            co_await dev->start();
        } catch (const ApiException &e) {
            *timedOut = e.isTimeout();
        }
        *done = true;
    };
    auto task = opening(d.get(), &done, &timedOut);
    // The clock may move only once the request has arrived; moved earlier, it could pass before
    // the deadline had started to count.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kPath, 1));
    // One millisecond short of the deadline nothing may have ended; the next millisecond has to
    // end it.
    clock.advance(RangedMediaDevice::kHeadDeadlineMs - 1);
    EXPECT_FALSE(done);
    clock.advance(1);
    // The coroutine resumes through the event loop, so its end is waited for rather than read at
    // once.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
    EXPECT_TRUE(timedOut);
    // Lets go of the reply that the server has been holding since the request came in.
    held.heldBy->release();
}

TEST_F(RangedMediaDeviceTest, TheServerModelServesDriveFilesByRanges)
{
    ServerModel model{server};
    const QByteArray content = patterned(200'000);
    const QString ugid = model.use<DrivePart>().addFile(QStringLiteral("talk.wav"), content);
    model.use<MediaPart>();
    RangedMediaDevice d(MediaSource::proxyUrl(ugid), MediaSource::sessionHeaders());
    runTask(d.start());
    EXPECT_EQ(d.size(), content.size());
    ASSERT_TRUE(d.seek(150'000));
    // 150,000 plus 50,000 is the full 200,000, so this read runs exactly to the end of the file.
    EXPECT_EQ(readSome(d, 50'000), content.mid(150'000));
    EXPECT_TRUE(d.atEnd());

    // The drive never handed out this id, so the failure has to come out of start().
    RangedMediaDevice missing(MediaSource::proxyUrl(QStringLiteral("srv_file_404")), MediaSource::sessionHeaders());
    EXPECT_THROW(runTask(missing.start()), ApiException);
}

} // namespace

/*
 * Drives PdfReadingTracker and ReadingPosition against a fake server and a fake clock, with the
 * real Preferences store holding the local copy. A tracker starts by asking the server for its
 * record; openingPage() gives the page to open on, and newerServerPage() later gives a page to
 * move to if the server's copy is newer. From then on pageChanged() stores each page at once and
 * sends it after a quiet spell, while flush(), a paused app or dispose() send it early.
 * Preferences and the server's request log outlive a single tracker, so looping tests reset what
 * they depend on before each case.
 */
#include "features/pdf_editor/pdf_reading_tracker.h"
#include "platform/app_lifecycle.h"
#include "platform/preferences.h"
#include "server/model/drive_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "services/session.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// kPath and kKey both repeat this identifier, so the three must change together, or the tests
// would watch a path and a key that the tracker does not use.
const QString kFile = QStringLiteral("file-7");
const QString kPath = QStringLiteral("/v1/file-folder/files/file-7/reading-position");
const QString kKey = QStringLiteral("pdf_reading_pos_file-7");

QJsonObject record(int page, qint64 at)
{
    return QJsonObject{{"page", page}, {"page_count", 40}, {"client_updated_at_ms", at}};
}

// Wraps the record in the "data" envelope. An empty object as data plays the server that has no
// position for the file yet.
Response reply(const QJsonObject &data, int status = 200)
{
    return Response::json(QJsonObject{{"data", data}}, status);
}

class ReadingTrackerTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // Later than the times of 100 to 900 given to the prepared records, so a page change made
        // during a test is newer than any of them.
        clock.setNow(QDateTime::fromMSecsSinceEpoch(1'000'000));
        // Echoes the record it was sent, as a server that accepts it would. Tests that need a
        // refusal replace this handler.
        server.on("PUT", kPath, [](const FakeServer::Request &r) { return reply(r.json()); });
    }
    // Writes past the tracker, straight into the preferences, so it has to run before the tracker
    // under test is started.
    void storeLocal(int page, qint64 at)
    {
        Preferences::instance().setString(kKey, QString::fromUtf8(QJsonDocument(record(page, at)).toJson()));
    }
    // Parses with the production reader, so nullopt means either that the key is missing or that
    // its record is invalid.
    std::optional<ReadingPosition> stored() const
    {
        const std::optional<QString> text = Preferences::instance().getString(kKey);
        if (!text)
            return std::nullopt;
        return ReadingPosition::fromJson(QJsonDocument::fromJson(text->toUtf8()).object());
    }
    // Pages in the order their PUTs arrived. Refused requests count too, which is how a resend
    // shows up as the same page twice.
    QList<int> sentPages() const
    {
        QList<int> pages;
        for (const FakeServer::Request &r : server.requestsTo("PUT", kPath))
            pages << r.json().value("page").toInt();
        return pages;
    }
    // Starts a tracker and lets the server read (and its reconciliation) finish.
    std::unique_ptr<PdfReadingTracker> started()
    {
        auto tracker = PdfReadingTracker::cloud(kFile);
        tracker->start();
        // This only shows that the request reached the server. The turns of the event loop below
        // give the answer time to come back and be reconciled, so the caller must have set the GET
        // reply beforehand.
        EXPECT_TRUE(server.waitForRequests("GET", kPath, 1));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return tracker;
    }
    // Spends real time on the event loop so that requests and replies get through; the tracker's
    // own delays are moved by clock.advance() instead.
    void settle(int ms = 100) { TestEnv::pump(ms); }

    FakeClock clock;
};

} // namespace

TEST(ReadingPositionRecord, ReadsNumbersLenientlyAndRefusesARecordWithoutAValidPageOrTime)
{
    struct Case {
        const char *json;
        std::optional<ReadingPosition> expected;
    };
    // A page may be a number, a numeric string or a whole double, but 12.5, 0, true or a missing
    // page refuses the whole record, as does a negative time. A bad page count is milder: 0 or "x"
    // only leaves the count unset.
    const Case cases[] = {
        {R"({"page":3,"page_count":9,"client_updated_at_ms":5})", ReadingPosition{3, 9, 5}},
        {R"({"page":"12","client_updated_at_ms":5})", ReadingPosition{12, std::nullopt, 5}},
        {R"({"page":12.0,"client_updated_at_ms":5})", ReadingPosition{12, std::nullopt, 5}},
        {R"({"page":12.5,"client_updated_at_ms":5})", std::nullopt},
        {R"({"page":0,"client_updated_at_ms":5})", std::nullopt},
        {R"({"client_updated_at_ms":5})", std::nullopt},
        {R"({"page":2,"client_updated_at_ms":-1})", std::nullopt},
        {R"({"page":2,"page_count":0,"client_updated_at_ms":5})", ReadingPosition{2, std::nullopt, 5}},
        {R"({"page":2,"page_count":"x","client_updated_at_ms":5})", ReadingPosition{2, std::nullopt, 5}},
        {R"({"page":true,"client_updated_at_ms":5})", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadingPosition::fromJson(QJsonDocument::fromJson(c.json).object()), c.expected) << c.json;
    EXPECT_EQ(ReadingPosition::fromJson(QJsonValue(QStringLiteral("page 3"))), std::nullopt);
    EXPECT_EQ(ReadingPosition({4, 10, 77}).toJsonText(), QByteArray(R"({"page":4,"page_count":10,"client_updated_at_ms":77})"));
    EXPECT_EQ(ReadingPosition({4, std::nullopt, 77}).toJsonText(), QByteArray(R"({"page":4,"client_updated_at_ms":77})"));
}

TEST(ReadingPositionKeys, ALocalFileIsKeyedByTheDigestOfItsNameAndSize)
{
    // The digest is pinned literally because positions are looked up by this key: computing it
    // differently would orphan those already stored.
    EXPECT_EQ(PdfReadingTracker::localKey(QStringLiteral("Notes.pdf"), 1234),
              QStringLiteral("pdf_reading_pos_local_c50c2a9132f2b4548362a426e588289c6a963e89"));
    EXPECT_EQ(PdfReadingTracker::cloud(QStringLiteral("abc"))->prefsKey(), QStringLiteral("pdf_reading_pos_abc"));
    // The lower bound of 1 wins over the page count, so a document with 0 pages still yields page
    // 1 rather than 0.
    EXPECT_EQ(PdfReadingTracker::clampPage(9, 4), 4);
    EXPECT_EQ(PdfReadingTracker::clampPage(3, 0), 1);
    EXPECT_EQ(PdfReadingTracker::clampPage(-2, 5), 1);
}

TEST_F(ReadingTrackerTest, TheNewestCopyOpensTheDocumentAndTheOlderOneIsBroughtUpToIt)
{
    // `shown`: the page the editor ends on, the newer server page when one comes, else the
    // opening page (the server may answer before or after the document opened).
    struct Case {
        const char *name;
        std::optional<QJsonObject> local, remote;
        int pageCount;
        std::optional<int> shown;
        std::optional<int> storedAfter;
        QList<int> sent;
    };
    // The client times decide: 900 against 100 picks the newer side, and a tie keeps the local
    // page without storing or sending anything. Clamping affects only what is shown: a stored page
    // 30 in a 12-page document opens on 12, yet 30 is what stays stored and is sent.
    const Case cases[] = {
        {"local newer: opens there and is sent", record(5, 900), record(8, 100), 40, 5, 5, {5}},
        {"server newer: moves there and is stored", record(5, 100), record(8, 900), 40, 8, 8, {}},
        {"equal times: local, nothing moves", record(5, 500), record(8, 500), 40, 5, 5, {}},
        {"server only", std::nullopt, record(8, 900), 40, 8, 8, {}},
        {"local only: sent", record(5, 900), std::nullopt, 40, 5, 5, {5}},
        {"neither", std::nullopt, std::nullopt, 40, std::nullopt, std::nullopt, {}},
        {"beyond the page count: last page", record(30, 900), std::nullopt, 12, 12, 30, {30}},
        {"no pages: page 1", record(30, 900), std::nullopt, 0, 1, 30, {30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::instance().remove(kKey);
        server.clearLog();
        if (c.local)
            Preferences::instance().setString(kKey, QString::fromUtf8(QJsonDocument(*c.local).toJson()));
        server.on("GET", kPath, c.remote ? reply(*c.remote) : reply(QJsonObject()));
        auto tracker = PdfReadingTracker::cloud(kFile);
        tracker->start();
        const std::optional<int> opening = runTask(tracker->openingPage(c.pageCount));
        const std::optional<int> newer = runTask(tracker->newerServerPage([&] { return c.pageCount; }));
        EXPECT_EQ(newer ? newer : opening, c.shown);
        // The clock is not advanced here, so a newer local copy must go out without the two-second
        // wait that page changes have.
        settle();
        EXPECT_EQ(stored() ? std::optional<int>(stored()->page) : std::nullopt, c.storedAfter);
        EXPECT_EQ(sentPages(), c.sent);
    }
}

TEST_F(ReadingTrackerTest, AServerPageThatArrivesWhileTheLocalOneIsShownMovesTheEditorOnlyIfTheLearnerStayed)
{
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved first" : "stayed");
        // Needed in each round, since the first one ends with the server's page 9 as the newest
        // copy.
        storeLocal(3, 100);
        auto held = Response::held(reply(record(9, 900)));
        server.on("GET", kPath, held);
        auto tracker = PdfReadingTracker::cloud(kFile);
        tracker->start();
        // The server's reply is still held, so this also shows that opening on a local page does
        // not wait for the network.
        EXPECT_EQ(runTask(tracker->openingPage(40)), 3);
        auto newer = RunTask::startTask(tracker->newerServerPage([] { return 20; }));
        if (moved)
            tracker->pageChanged(4, 40);
        held.heldBy->release();
        ASSERT_TRUE(RunTask::waitFor(newer));
        // The outer optional says that the task produced a result; the inner one is the page, or
        // nullopt for staying put.
        ASSERT_TRUE(newer->value);
        EXPECT_EQ(*newer->value, moved ? std::nullopt : std::optional<int>(9));
    }
}

TEST_F(ReadingTrackerTest, AServerThatAnswersAfterThreeSecondsMovesNothingButStillUpdatesTheLocalCopy)
{
    storeLocal(3, 100);
    auto held = Response::held(reply(record(9, 900)));
    server.on("GET", kPath, held);
    auto tracker = PdfReadingTracker::cloud(kFile);
    tracker->start();
    EXPECT_EQ(runTask(tracker->openingPage(40)), 3);
    auto newer = RunTask::startTask(tracker->newerServerPage([] { return 40; }));
    ASSERT_TRUE(server.waitForRequests("GET", kPath, 1));
    // The limit is checked on both sides: still waiting at 2999 ms, given up at 3000 ms.
    clock.advance(2999);
    EXPECT_FALSE(newer->done);
    clock.advance(1);
    ASSERT_TRUE(RunTask::waitFor(newer));
    ASSERT_TRUE(newer->value);
    EXPECT_EQ(*newer->value, std::nullopt);
    held.heldBy->release();
    // The late reply is handled in the background with nothing to await, so the store is polled,
    // for up to 200 rounds of 10 ms.
    for (int i = 0; i < 200 && (!stored() || stored()->page != 9); ++i)
        settle(10);
    EXPECT_EQ(stored()->page, 9);
}

TEST_F(ReadingTrackerTest, PageChangesAreStoredAtOnceAndSentAsOnePutTwoSecondsAfterTheLast)
{
    server.on("GET", kPath, reply(QJsonObject()));
    auto tracker = started();
    EXPECT_EQ(runTask(tracker->openingPage(40)), std::nullopt);
    // A fresh document that stays on page 1 records nothing.
    tracker->pageChanged(1, 40);
    // Well past the two-second delay, so an empty log means that nothing was queued, not that a
    // send is still to come.
    clock.advance(5000);
    settle();
    EXPECT_EQ(stored(), std::nullopt);
    EXPECT_TRUE(sentPages().isEmpty());

    tracker->pageChanged(2, 40);
    EXPECT_EQ(stored()->page, 2);
    clock.advance(1000);
    tracker->pageChanged(3, 40);
    clock.advance(1500);
    // Page 1 counts now because the reader has been elsewhere. The changes fall at 0, 1000 and
    // 2500 ms, and each restarts the delay, so the single PUT is due at 4500 ms and carries only
    // the last page.
    tracker->pageChanged(1, 40);
    EXPECT_EQ(stored()->page, 1);
    clock.advance(1999);
    settle();
    EXPECT_TRUE(sentPages().isEmpty());
    clock.advance(1);
    ASSERT_TRUE(server.waitForRequests("PUT", kPath, 1));
    settle();
    EXPECT_EQ(sentPages(), QList<int>{1});
    const QJsonObject body = server.requestsTo("PUT", kPath).first().json();
    EXPECT_EQ(body.value("page_count").toInt(), 40);
    // The record carries the time of the page change, not of the sending two seconds later.
    EXPECT_EQ(qint64(body.value("client_updated_at_ms").toDouble()), clock.nowMs() - 2000);
}

TEST_F(ReadingTrackerTest, ARefusedSaveIsDroppedAndAServerErrorIsSentAgainAtTheNextFlushUnlessSomethingNewerCame)
{
    struct Case {
        const char *name;
        int status;
        bool newerMeanwhile;
        QList<int> sent;
    };
    const Case cases[] = {
        {"404 dropped", 404, false, {5}},
        {"400 dropped", 400, false, {5}},
        {"503 resent", 503, false, {5, 5}},
        {"503 then a newer page wins", 503, true, {5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::instance().remove(kKey);
        server.clearLog();
        server.on("GET", kPath, reply(QJsonObject()));
        auto tracker = started();
        server.on("PUT", kPath, Response::json(QJsonObject{{"message", "no"}}, c.status));
        tracker->pageChanged(5, 40);
        clock.advance(2000);
        ASSERT_TRUE(server.waitForRequests("PUT", kPath, 1));
        // Lets the refusal reach the tracker before the handler is swapped; otherwise the next
        // step could run while the first PUT is still unanswered.
        settle();
        server.on("PUT", kPath, [](const FakeServer::Request &r) { return reply(r.json()); });
        if (c.newerMeanwhile) {
            tracker->pageChanged(6, 40);
            clock.advance(2000);
        } else {
            // No time passes in this branch, so a second PUT can only come from the page kept
            // after the 503. In the other branch page 6 replaces the waiting 5, which is never
            // resent.
            runTask(tracker->flush());
        }
        settle();
        EXPECT_EQ(sentPages(), c.sent);
        // Nothing more is waiting.
        runTask(tracker->flush());
        settle();
        EXPECT_EQ(sentPages(), c.sent);
    }
}

TEST_F(ReadingTrackerTest, PausingTheAppAndDisposingSendTheWaitingPageAtOnce)
{
    server.on("GET", kPath, reply(QJsonObject()));
    auto tracker = started();
    // The clock stands still throughout, so neither page can be sent by the delay running out.
    tracker->pageChanged(4, 40);
    AppLifecycle::instance().report(AppLifecycleState::paused);
    ASSERT_TRUE(server.waitForRequests("PUT", kPath, 1));
    AppLifecycle::instance().report(AppLifecycleState::resumed);
    tracker->pageChanged(7, 40);
    tracker->dispose();
    // Destroyed before the PUT is waited for: page 7 must reach the server even though its tracker
    // is gone.
    tracker.reset();
    ASSERT_TRUE(server.waitForRequests("PUT", kPath, 2));
    settle();
    EXPECT_EQ(sentPages(), (QList<int>{4, 7}));
}

TEST_F(ReadingTrackerTest, AfterSignOutOrAnotherSignInNothingIsStoredOrSent)
{
    for (bool signedOut : {true, false}) {
        SCOPED_TRACE(signedOut ? "signed out" : "another account");
        Preferences::instance().remove(kKey);
        server.clearLog();
        server.on("GET", kPath, reply(record(9, 900)));
        signIn();
        // Created before the session changes, because the tracker belongs to the account that was
        // signed in at this point, not at start().
        auto tracker = PdfReadingTracker::cloud(kFile);
        if (signedOut)
            Session::clear();
        else
            signIn(QStringLiteral("acct-2"), QStringLiteral("acct-2"));
        tracker->start();
        // Reading still works; the server copy is not stored for the other account.
        EXPECT_EQ(runTask(tracker->newerServerPage([] { return 40; })), 9);
        tracker->pageChanged(5, 40);
        clock.advance(2000);
        runTask(tracker->flush());
        tracker->dispose();
        settle(200);
        EXPECT_EQ(stored(), std::nullopt);
        EXPECT_TRUE(sentPages().isEmpty());
    }
}

TEST_F(ReadingTrackerTest, TheServerModelKeepsTheNewestPageSoAnotherDeviceOpensOnIt)
{
    ServerModel model{server};
    model.addSession(tokenOf(kAccount), kAccount);
    ReadingPositionPart &positions = model.use<ReadingPositionPart>();
    const QString file = model.use<DrivePart>().addFile(QStringLiteral("Lecture.pdf"), QByteArray("%PDF-1.4"));
    const QString key = QStringLiteral("pdf_reading_pos_") + file;
    {
        auto tracker = PdfReadingTracker::cloud(file);
        tracker->start();
        EXPECT_EQ(runTask(tracker->openingPage(10)), std::nullopt);
        tracker->pageChanged(6, 10);
        runTask(tracker->flush());
    }
    ASSERT_TRUE(positions.position(kAccount, file));
    EXPECT_EQ(positions.position(kAccount, file)->value("page").toInt(), 6);
    // Another device: no local copy, an old one of its own sent late is not taken.
    Preferences::instance().remove(key);
    {
        auto tracker = PdfReadingTracker::cloud(file);
        tracker->start();
        EXPECT_EQ(runTask(tracker->newerServerPage([] { return 10; })), 6);
    }
    const QString path = QStringLiteral("/v1/file-folder/files/") + file + QStringLiteral("/reading-position");
    server.clearLog();
    auto stale = QJsonObject{{"page", 2}, {"client_updated_at_ms", 1}};
    // Despite the name of the call, the third argument makes this a PUT. Its time of 1 is older
    // than the stored record, so the model answers with the page 6 it keeps.
    auto put = runTask(ApiService::get(path, QJsonValue(stale), QStringLiteral("PUT"), true));
    EXPECT_EQ(put.value("data").toObject().value("page").toInt(), 6);
    // An unknown file is a 404, which the tracker drops.
    auto tracker = PdfReadingTracker::cloud(QStringLiteral("nope"));
    tracker->start();
    tracker->pageChanged(3, 10);
    runTask(tracker->flush());
    runTask(tracker->flush());
    // Two flushes but one PUT: a page kept after the 404 would have been sent again by the second.
    EXPECT_EQ(server.count("PUT", QStringLiteral("/v1/file-folder/files/nope/reading-position")), 1);
}

TEST_F(ReadingTrackerTest, AnIdentifierWithASlashStaysOneSegmentOfThePath)
{
    server.on("GET", "/v1/file-folder/files/*", reply(QJsonObject()));
    auto tracker = PdfReadingTracker::cloud(QStringLiteral("a/b"));
    tracker->start();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !server.requests().isEmpty(); }));
    // Left unescaped, the slash would split the identifier into two segments and address a
    // different path.
    EXPECT_EQ(server.requests().first().target, QStringLiteral("/v1/file-folder/files/a%2Fb/reading-position"));
}

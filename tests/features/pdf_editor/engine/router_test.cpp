/*
 * Drives the router over a fake engine that records submits, cancels, kills and releases and
 * answers only when told to. A test starts requests, reads from the recorded submits which lane
 * and which bytes each one got, and then replies by submit index, in whatever order the case
 * needs. That record is shared by all tests and is cleared before each one. The last test needs no
 * router and checks how many lanes a number of processors gives.
 */
#include "features/pdf_editor/engine/fake_engine.h"
#include "features/pdf_editor/engine/router.h"
#include "features/pdf_editor/engine/wire_peek.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

using FakeEngine::state;

class PdfRouter : public ::testing::Test
{
protected:
    // The router member already exists at this point, because the fixture is constructed before
    // SetUp is called.
    void SetUp() override { FakeEngine::reset(); }
    void TearDown() override
    {
        // The router goes first, then each recorded submit gets a cancelled reply, also those a
        // test has answered already, and the pump delivers them. This way no job is left waiting
        // for its port when the next test clears the record.
        router->dispose();
        for (const auto &s : state().submits)
            FakeEngine::reply(s.port, QByteArray(1, '\x02'));
        FakeEngine::pump();
    }

    auto run(const QByteArray &request)
    {
        return RunTask::startTask(router->execute(request, CancelHook(), {}));
    }
    // The index counts submits in order of arrival; it is not a lane number.
    void answer(size_t submit, const QByteArray &reply) { FakeEngine::reply(state().submits[submit].port, reply); }

    // Two lanes at most, which is the least that shows spreading, ties and pinning.
    std::shared_ptr<Router> router =
        std::make_shared<Router>(std::make_shared<NativeLaneHost>(FakeEngine::api()), 2);
};

// Status 1 with a field count of zero: a success that carries no handle, so the router has nothing
// to pin.
const QByteArray kOk = QByteArray::fromHex("010000");

TEST_F(PdfRouter, OverlappingRequestsSpreadOverTwoLanesAndTiesGoToTheFirst)
{
    auto a = run(WireCodec::encodeRequest("builderCreate", {}));
    auto b = run(WireCodec::encodeRequest("builderCreate", {}));
    auto c = run(WireCodec::encodeRequest("builderCreate", {}));
    ASSERT_EQ(state().submits.size(), 3u);
    EXPECT_EQ(state().submits[0].lane, 1);
    EXPECT_EQ(state().submits[1].lane, 2);
    EXPECT_EQ(state().submits[2].lane, 1) << "both lanes carry one job: the first spawned wins";
    // Submits 0 and 2 are the two jobs of lane 1. Answering both empties it while submit 1 still
    // occupies lane 2.
    answer(0, kOk);
    answer(2, kOk);
    ASSERT_TRUE(RunTask::waitFor(a));
    ASSERT_TRUE(RunTask::waitFor(c));
    auto d = run(WireCodec::encodeRequest("builderCreate", {}));
    EXPECT_EQ(state().submits[3].lane, 1) << "lane 1 is idle now, lane 2 still busy";
    answer(1, kOk);
    answer(3, kOk);
    ASSERT_TRUE(RunTask::waitFor(b));
    ASSERT_TRUE(RunTask::waitFor(d));
    EXPECT_EQ(router->laneCount(), 2);
}

TEST_F(PdfRouter, RequestsThatFollowEachOtherStayOnOneLane)
{
    for (int i = 0; i < 3; ++i) {
        // Each request is answered before the next one starts, so the first lane is idle again
        // each time and no second one is spawned.
        auto r = run(WireCodec::encodeRequest("builderCreate", {}));
        answer(size_t(i), kOk);
        ASSERT_TRUE(RunTask::waitFor(r));
    }
    EXPECT_EQ(router->laneCount(), 1);
}

TEST_F(PdfRouter, HandlesArePinnedToTheirLaneAndTranslatedBothWays)
{
    auto busy = run(WireCodec::encodeRequest("builderCreate", {}));     // lane 1 stays busy
    auto open = run(WireCodec::encodeRequest("open", {{"sourceLength", 3}})); // lane 2
    ASSERT_EQ(state().submits[1].lane, 2);
    // The engine calls the document 7, but callers get the router's own id 1. Engine ids from
    // different lanes could be equal, so the router's id is what tells them apart.
    answer(1, WireCodec::encodeReply(WireMap{{"handleId", 7}, {"pageCount", 1}}));
    ASSERT_TRUE(RunTask::waitFor(open));
    EXPECT_EQ(WirePeek::peekResponseHandleId(open->value->bytes), 1) << "the first router id";
    EXPECT_EQ(router->laneOfHandle(1), 1);

    answer(0, kOk);
    ASSERT_TRUE(RunTask::waitFor(busy));
    // The caller names id 1, and the router has to send the request to lane 2 with the engine's 7
    // written back in.
    auto save = run(WireCodec::encodeRequest("editorSave", {{"handleId", 1}}));
    ASSERT_EQ(state().submits[2].lane, 2) << "pinned, although lane 1 is idle and first";
    EXPECT_EQ(WirePeek::peekRequestHandleId(state().submits[2].request), 7);
    answer(2, kOk);
    ASSERT_TRUE(RunTask::waitFor(save));

    auto dispose = run(WireCodec::encodeRequest("docDispose", {{"handleId", 1}}));
    // An error reply with the message "bad". The handle is forgotten all the same, so a failing
    // dispose does not leave a pin behind.
    answer(3, QByteArray::fromHex("00 03000000 626164")); // whatever it answers
    ASSERT_TRUE(RunTask::waitFor(dispose));
    EXPECT_EQ(router->laneOfHandle(1), -1);

    // Id 1 is unknown by now, so the request goes to the first idle lane and its bytes pass
    // through unchanged.
    const QByteArray again = WireCodec::encodeRequest("editorSave", {{"handleId", 1}});
    auto after = run(again);
    EXPECT_EQ(state().submits[4].lane, 1) << "placed like a request without a pin";
    EXPECT_EQ(state().submits[4].request, again);
    answer(4, kOk);
    ASSERT_TRUE(RunTask::waitFor(after));
}

TEST_F(PdfRouter, Int64HandleIdsAreNeitherPinnedNorPatched)
{
    auto open = run(WireCodec::encodeRequest("open", {}));
    // Written by hand because the codec would give a small number like 7 the narrow tag 1. Tag 2
    // with eight bytes is the wide form, which the router leaves as it is.
    const QByteArray reply = QByteArray::fromHex("01 0100 08") + "handleId" + QByteArray::fromHex("02 0700000000000000");
    answer(0, reply);
    ASSERT_TRUE(RunTask::waitFor(open));
    EXPECT_EQ(open->value->bytes, reply);
    EXPECT_EQ(router->laneOfHandle(1), -1);
    // 2 to the power of 35 does not fit 32 bits, so here the codec itself chooses the wide form.
    const QByteArray request = WireCodec::encodeRequest("editorSave", {{"handleId", qint64(1) << 35}});
    auto save = run(request);
    EXPECT_EQ(state().submits[1].request, request);
    answer(1, kOk);
    ASSERT_TRUE(RunTask::waitFor(save));
}

TEST_F(PdfRouter, HeldSourcesGetResourceIdsAndAreReleasedOnce)
{
    auto open = RunTask::startTask(router->execute(WireCodec::encodeRequest("open", {}), CancelHook(),
                                                   {std::make_shared<MemorySource>("pdf")}, {0}));
    answer(0, WireCodec::encodeReply(WireMap{{"handleId", 2}}));
    ASSERT_TRUE(RunTask::waitFor(open));
    ASSERT_EQ(open->value->resourceIds.size(), 1u);
    const qint64 resource = open->value->resourceIds.at(0);
    // The first call releases the source, the second finds the id already gone and 999 was never
    // given out, so the engine sees exactly one release.
    router->releaseSource(resource);
    router->releaseSource(resource);
    router->releaseSource(999);
    EXPECT_EQ(state().releases.size(), 1u);
}

TEST_F(PdfRouter, CancelledOrDisposedRequestsNeverReachALane)
{
    // Cancelled before it is executed, so the request is answered with the cancelled status at
    // once and nothing is submitted.
    CancelHook hook;
    hook.cancel();
    auto cancelled = RunTask::startTask(router->execute(WireCodec::encodeRequest("x", {}), hook, {}));
    ASSERT_TRUE(RunTask::waitFor(cancelled));
    EXPECT_EQ(cancelled->value->bytes, QByteArray(1, '\x02'));

    auto running = run(WireCodec::encodeRequest("x", {}));
    CancelHook later;
    // The first request occupies lane 1, so this one goes to lane 2 and its hook is bound to a job
    // that is really running.
    auto second = RunTask::startTask(router->execute(WireCodec::encodeRequest("y", {}), later, {}));
    later.cancel();
    EXPECT_EQ(state().cancels.size(), 1u) << "a hook cancels the lane job it is bound to";
    router->dispose();
    EXPECT_EQ(state().kills.size(), 2u) << "both lanes carried a job";
    ASSERT_TRUE(RunTask::waitFor(running));
    EXPECT_EQ(running->value->bytes, QByteArray(1, '\x02'));
    ASSERT_TRUE(RunTask::waitFor(second));
    auto afterwards = run(WireCodec::encodeRequest("x", {}));
    ASSERT_TRUE(RunTask::waitFor(afterwards));
    EXPECT_EQ(afterwards->value->bytes, QByteArray(1, '\x02'));
    // Only the two requests in the middle were submitted; the one cancelled beforehand and the one
    // sent after the dispose left no trace.
    EXPECT_EQ(state().submits.size(), 2u);
}

TEST(PdfLaneCount, HalfTheProcessorsAndNeverFewerThanTwo)
{
    // Half is rounded down, so 15 gives 7, and the floor of two applies up to 5 processors, where
    // half would be 2 or less.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {8, 4}, {15, 7}};
    for (const auto &[cores, lanes] : cases)
        EXPECT_EQ(NativeLaneHost::laneCountFor(cores), lanes) << cores;
}

} // namespace

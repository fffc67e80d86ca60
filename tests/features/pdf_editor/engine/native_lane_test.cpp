/*
 * Checks how a native lane carries jobs to the engine and how long it keeps their channels alive.
 * Each test starts a submission without waiting, looks up what the fake engine recorded, plays the
 * engine's reads, writes and replies, and then waits for the result. The main rule tested is
 * ownership: a channel is freed only when no reply that might still concern it is outstanding,
 * even if the lane was killed or let go of.
 */
#include "features/pdf_editor/engine/fake_engine.h"
#include "features/pdf_editor/engine/native_lane.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using FakeEngine::state;

// It claims 10 bytes so that a read of 4 at offset 0 is within range and really reaches readAt.
class FailingSource : public DataSource
{
public:
    qint64 length() const override { return 10; }
    QCoro::Task<QByteArray> readAt(qint64, qint64) override
    {
        throw std::runtime_error("disk gone");
        // Never reached, but it makes the function a coroutine. The exception is then kept in the
        // task and raised where the task is awaited, not thrown at the call.
        co_return QByteArray();
    }
};

class FailingSink : public DataSink
{
public:
    QCoro::Task<> write(QByteArray) override
    {
        throw std::runtime_error("full");
        co_return;
    }
};

class PdfNativeLane : public ::testing::Test
{
protected:
    void SetUp() override { FakeEngine::reset(); }
    void TearDown() override
    {
        // Every recorded port is answered after the kill, because the lane frees a job's channels
        // only once its reply has come. Ports answered earlier are simply answered again. A test
        // that kills its own lane skips this and has to send the replies itself.
        if (lane && !lane->isKilled()) {
            lane->kill();
            for (const auto &s : state().submits)
                FakeEngine::reply(s.port, QByteArray(1, '\x02'));
            FakeEngine::pump();
        }
    }

    std::shared_ptr<NativeLane> spawn() { return lane = host.spawn(); }

    // Declared before the lane, so it is destroyed after the fixture's hold on the lane is gone.
    NativeLaneHost host{FakeEngine::api()};
    std::shared_ptr<NativeLane> lane;
};

// Neighbouring bytes differ by 7 and the sequence repeats after 256 bytes, so a slice taken a few
// bytes off does not match.
QByteArray pattern(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

TEST_F(PdfNativeLane, ReadsAnswerOnlyBytesInsideTheSourceAndTheDataArea)
{
    const QByteArray doc = pattern(70000);
    spawn();
    // The task is started, not awaited: it cannot finish before the reply, which the test itself
    // sends further down.
    auto result = RunTask::startTask(lane->submit(LaneJob{1, "req", {std::make_shared<MemorySource>(doc)}, {}, {}}));
    ASSERT_EQ(state().submits.size(), 1u);
    const FakeEngine::Submit s = state().submits[0];
    EXPECT_EQ(s.sourceLengths, std::vector<int64_t>{70000});
    struct Case {
        const char *name;
        int64_t offset, count;
        QByteArray expected;
    };
    // Requests are clipped, not refused. From 69990 only 10 of the 100 bytes exist, 200000 is cut
    // to the 65536 bytes of the data area, and an offset of -20 is read as 0 with the count of 4
    // unchanged.
    const Case cases[] = {
        {"inside", 100, 50, doc.mid(100, 50)},
        {"at the end", 70000, 10, QByteArray()},
        {"past the end", 80000, 10, QByteArray()},
        {"across the end", 69990, 100, doc.mid(69990)},
        {"zero length", 5, 0, QByteArray()},
        {"more than the data area holds", 0, 200000, doc.left(65536)},
        {"negative count", 0, -5, QByteArray()},
        {"negative offset", -20, 4, doc.left(4)},
    };
    for (const Case &c : cases) {
        const FakeEngine::ReadAnswer a = FakeEngine::read(s, 0, c.offset, c.count);
        // Reads past the end or with a negative count still succeed, with zero bytes; the failure
        // flag is kept for a source that fails.
        EXPECT_EQ(a.flags, uint32_t(TAVORA_FLAG_DATA_READY)) << c.name;
        EXPECT_EQ(a.data, c.expected) << c.name;
    }
    FakeEngine::reply(s.port, QByteArray::fromHex("010000"));
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_EQ(result->value->bytes, QByteArray::fromHex("010000"));
}

TEST_F(PdfNativeLane, FailedReadsAndWritesRaiseTheFailureFlagAndCopyNothing)
{
    auto sink = std::make_shared<MemorySink>();
    spawn();
    auto result = RunTask::startTask(lane->submit(
        LaneJob{1, "req", {std::make_shared<FailingSource>()}, {sink, std::make_shared<FailingSink>()}, {}}));
    const FakeEngine::Submit s = state().submits[0];
    EXPECT_EQ(FakeEngine::read(s, 0, 0, 4).flags, uint32_t(TAVORA_FLAG_FAILED));

    struct Case {
        const char *name;
        size_t sink;
        int64_t length;
        uint32_t flags;
    };
    // Every case puts the same three bytes in the block and only the claimed length varies. 262145
    // is one more than the data area holds, so it must be refused before anything is copied.
    const Case cases[] = {
        {"a chunk the sink takes", 0, 3, TAVORA_FLAG_CHUNK_TAKEN},
        {"an empty chunk", 0, 0, TAVORA_FLAG_CHUNK_TAKEN},
        {"a negative length", 0, -1, TAVORA_FLAG_FAILED},
        {"longer than the data area", 0, 262145, TAVORA_FLAG_FAILED},
        {"a sink that fails", 1, 3, TAVORA_FLAG_FAILED},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FakeEngine::write(s, c.sink, "abc", c.length), c.flags) << c.name;
    // Only the first case delivered anything: the empty chunk was accepted without adding bytes,
    // and the refused ones left nothing behind.
    EXPECT_EQ(sink->takeBytes(), QByteArray("abc"));
    FakeEngine::reply(s.port, QByteArray::fromHex("010000"));
    ASSERT_TRUE(RunTask::waitFor(result));
}

TEST_F(PdfNativeLane, AJobWithoutChannelsFreesOnlyItsArraysAndAnEmptySourceIsOfferedAsZeroBytes)
{
    spawn();
    auto none = RunTask::startTask(lane->submit(LaneJob{1, "builderCreate", {}, {}, {}}));
    auto empty = RunTask::startTask(lane->submit(LaneJob{2, "open", {std::make_shared<MemorySource>(QByteArray())}, {}, {}}));
    ASSERT_EQ(state().submits.size(), 2u);
    EXPECT_TRUE(state().submits[0].sourceChannels.empty());
    EXPECT_TRUE(state().submits[0].sinkChannels.empty());
    // An empty source keeps its channel and reports a length of 0; it is not left out of the
    // submission.
    EXPECT_EQ(state().submits[1].sourceLengths, std::vector<int64_t>{0});
    EXPECT_EQ(state().submits[1].request, QByteArray("open"));
    FakeEngine::reply(state().submits[0].port, QByteArray::fromHex("010000"));
    FakeEngine::reply(state().submits[1].port, QByteArray::fromHex("010000"));
    ASSERT_TRUE(RunTask::waitFor(none));
    ASSERT_TRUE(RunTask::waitFor(empty));
    EXPECT_TRUE(state().destroyRead.count(state().submits[1].sourceChannels[0]));
    // The one read channel freed belongs to the second job, so the job without channels destroyed
    // none.
    EXPECT_EQ(state().destroyRead.size(), 1u);
    EXPECT_TRUE(state().destroyWrite.empty());
}

TEST_F(PdfNativeLane, AKilledLaneAnswersCancelledWithoutReachingTheEngine)
{
    spawn();
    lane->kill();
    auto result = RunTask::startTask(lane->submit(LaneJob{1, "req", {}, {}, {}}));
    ASSERT_TRUE(RunTask::waitFor(result));
    // The lane makes this single byte itself, as nothing was submitted that the engine could
    // answer.
    EXPECT_EQ(result->value->bytes, QByteArray(1, '\x02'));
    EXPECT_TRUE(state().submits.empty());
    lane->cancelJob(1);
    EXPECT_TRUE(state().cancels.empty());
}

TEST_F(PdfNativeLane, KillAnswersPendingJobsAtOnceAndFreesChannelsOnlyAfterTheirReplies)
{
    spawn();
    // The last field lists the sources to keep, by index. Source 0 therefore outlives its job and
    // comes back as a resource of the result.
    auto held = RunTask::startTask(lane->submit(LaneJob{1, "open", {std::make_shared<MemorySource>("doc")}, {}, {0}}));
    FakeEngine::reply(state().submits[0].port, QByteArray::fromHex("010000"));
    ASSERT_TRUE(RunTask::waitFor(held));
    ASSERT_EQ(held->value->resources.size(), 1u);
    void *heldChannel = state().submits[0].sourceChannels[0];
    EXPECT_EQ(state().destroyRead.count(heldChannel), 0u);

    auto first = RunTask::startTask(lane->submit(LaneJob{2, "a", {std::make_shared<MemorySource>("x")}, {}, {}}));
    auto second = RunTask::startTask(lane->submit(LaneJob{3, "b", {}, {std::make_shared<MemorySink>()}, {}}));
    lane->kill();
    // Both jobs finish here although the engine has not replied, so callers do not hang on a
    // killed lane. Their channels stay allocated all the same.
    ASSERT_TRUE(RunTask::waitFor(first));
    ASSERT_TRUE(RunTask::waitFor(second));
    EXPECT_EQ(first->value->bytes, QByteArray(1, '\x02'));
    EXPECT_EQ(second->value->bytes, QByteArray(1, '\x02'));
    EXPECT_TRUE(state().destroyRead.count(heldChannel) == 0 && state().destroyWrite.empty())
        << "nothing is freed while the engine may still use it";

    FakeEngine::reply(state().submits[1].port, QByteArray(1, '\x02'));
    // The reply is handled through the event loop, so the channel is freed only once events have
    // run.
    FakeEngine::pump();
    EXPECT_EQ(state().destroyRead.count(state().submits[1].sourceChannels[0]), 1u);
    // A held channel belongs to the lane, not to one job, so it has to wait for the last
    // outstanding reply.
    EXPECT_EQ(state().destroyRead.count(heldChannel), 0u) << "one job is still pending";
    FakeEngine::reply(state().submits[2].port, QByteArray(1, '\x02'));
    FakeEngine::pump();
    EXPECT_EQ(state().destroyWrite.size(), 1u);
    EXPECT_EQ(state().destroyRead.count(heldChannel), 1u);
    // On a killed lane held channels are destroyed without asking the engine to release them one
    // by one.
    EXPECT_TRUE(state().releases.empty());
}

TEST_F(PdfNativeLane, AKilledLaneLetGoOfStillFreesItsJobsWhenTheirRepliesArrive)
{
    spawn();
    auto job = RunTask::startTask(lane->submit(LaneJob{1, "a", {std::make_shared<MemorySource>("x")}, {}, {}}));
    lane->kill();
    ASSERT_TRUE(RunTask::waitFor(job));
    // The address is noted while the channel exists and is only compared afterwards, never read
    // through.
    void *channel = state().submits[0].sourceChannels[0];
    lane.reset(); // the router forgets a lane it killed
    EXPECT_EQ(state().destroyRead.count(channel), 0u);
    FakeEngine::reply(state().submits[0].port, QByteArray(1, '\x02'));
    FakeEngine::pump();
    EXPECT_EQ(state().destroyRead.count(channel), 1u);
}

TEST_F(PdfNativeLane, HeldChannelsAreReleasedOnceAndHaveTheEngineBitClearedOnLaterSubmissions)
{
    spawn();
    auto held = RunTask::startTask(lane->submit(LaneJob{1, "open", {std::make_shared<MemorySource>("doc")}, {}, {0}}));
    EXPECT_EQ(state().submits[0].keep, std::vector<uint8_t>{1});
    FakeEngine::reply(state().submits[0].port, QByteArray::fromHex("010000"));
    FakeEngine::reply(state().submits[0].port, QByteArray::fromHex("00 01000000 78")); // late: dropped
    ASSERT_TRUE(RunTask::waitFor(held));
    FakeEngine::pump();
    EXPECT_EQ(held->value->bytes, QByteArray::fromHex("010000"));
    void *channel = state().submits[0].sourceChannels[0];
    EXPECT_EQ(FakeEngine::read(state().submits[0], 0, 1, 2).data, QByteArray("oc")) << "a held channel still serves";

    // Plays an engine that left its own bit set. The next submission must clear that bit and leave
    // the data-ready bit as it was.
    FakeEngine::store<uint32_t>(channel, TAVORA_READ_FLAGS, TAVORA_FLAG_ENGINE | TAVORA_FLAG_DATA_READY);
    auto next = RunTask::startTask(lane->submit(LaneJob{2, "b", {}, {}, {}}));
    EXPECT_EQ(FakeEngine::load<uint32_t>(channel, TAVORA_READ_FLAGS), uint32_t(TAVORA_FLAG_DATA_READY));
    FakeEngine::reply(state().submits[1].port, QByteArray::fromHex("010000"));
    ASSERT_TRUE(RunTask::waitFor(next));

    const HeldChannelPtr h = held->value->resources.at(0);
    // The second call must do nothing: a repeat would add another release and destroy the channel
    // twice.
    lane->releaseHeld(h);
    lane->releaseHeld(h);
    EXPECT_EQ(state().releases.size(), 1u);
    EXPECT_EQ(state().destroyRead.count(channel), 1u);
}

TEST_F(PdfNativeLane, ANonByteReplyOrAnUnknownPortIsHarmless)
{
    spawn();
    auto result = RunTask::startTask(lane->submit(LaneJob{1, "x", {}, {}, {}}));
    // No job was given this port, so the reply is dropped and the waiting job stays open.
    FakeEngine::reply(987654, QByteArray::fromHex("010000"));
    FakeEngine::pump();
    EXPECT_FALSE(result->done);
    // A reply without bytes still ends its job, with an empty result, so the caller is not left
    // waiting.
    FakeEngine::reply(state().submits[0].port, QByteArray());
    ASSERT_TRUE(RunTask::waitFor(result));
    EXPECT_TRUE(result->value->bytes.isEmpty());
}

} // namespace

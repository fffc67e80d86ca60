/*
 * Runs ThreadedSpeechEngine over an engine that can be made to block, and checks that the caller
 * waits only a bounded time and hears of each utterance on its own thread. A test makes a Gate,
 * sets its hold flags and only then builds the engine, because the speech thread may call the
 * maker at once. The maker puts a GatedEngine behind the gate, and that engine publishes itself
 * through `latest` so the test can end an utterance from the far side. Outcomes counts the signals
 * that come back. A test that held the gate must open it again, or the speech thread stays
 * blocked.
 */
#include "features/study/threaded_speech_engine.h"

#include "support/test_env.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What the engine on the speech thread was asked, and a gate that holds it the way a speech
// service that never answers holds its caller.
struct Gate {
    // Starts with no permits, so the first acquire() blocks until a test releases some.
    QSemaphore open;
    std::atomic<bool> holdStart{false};
    std::atomic<bool> holdStop{false};
    std::atomic<int> says{0};
    // Set by the engine's constructor and cleared by its destructor: null while `made` is true
    // means the engine existed and has been destroyed.
    std::atomic<SpeechEngine *> latest{nullptr};
    std::atomic<bool> made{false};
    std::atomic<bool> starting{false};
};

class GatedEngine : public SpeechEngine
{
public:
    explicit GatedEngine(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
        // `latest` is stored before `made`, so a test that has seen `made` turn true can rely on
        // the pointer having been set.
        m_gate->latest = this;
        m_gate->made = true;
    }
    ~GatedEngine() override { m_gate->latest = nullptr; }
    void setVolume(double) override {}
    void setRate(double) override {}
    void setPitch(double) override {}
    QStringList availableLocales() const override { return {QStringLiteral("en-US"), QStringLiteral("de-DE")}; }
    bool setLocale(const QString &) override { return true; }
    void say(const QString &) override { ++m_gate->says; }
    void stop() override
    {
        // Each held stop() takes one permit, so two held calls need two permits to get through.
        if (m_gate->holdStop)
            m_gate->open.acquire();
    }
    void finishNow() { Q_EMIT finished(); }

private:
    // Shared with the test, because a thread that outlasts its ThreadedSpeechEngine still uses the
    // gate.
    std::shared_ptr<Gate> m_gate;
};

SpeechEngine::Maker makerFor(const std::shared_ptr<Gate> &gate)
{
    return [gate]() -> std::unique_ptr<SpeechEngine> {
        // Raised before the hold, so a test can tell a maker that is stuck from one that has not
        // been called yet.
        gate->starting = true;
        if (gate->holdStart)
            gate->open.acquire();
        return std::make_unique<GatedEngine>(gate);
    };
}

// Ends the current utterance from the speech thread, as the service reports it.
void finishOnSpeechThread(const std::shared_ptr<Gate> &gate)
{
    auto *engine = static_cast<GatedEngine *>(gate->latest.load());
    ASSERT_NE(engine, nullptr);
    // Queued with the engine as context, so the lambda runs on the thread the engine lives in. The
    // helper returns before finished() is emitted, and the caller has to wait for the result.
    QMetaObject::invokeMethod(engine, [engine] { engine->finishNow(); }, Qt::QueuedConnection);
}

struct Outcomes {
    int finished = 0, cancelled = 0, failed = 0;
    bool offThread = false;
    void watch(ThreadedSpeechEngine &e)
    {
        QObject::connect(&e, &SpeechEngine::finished, &e, [this] { ++finished, note(); });
        QObject::connect(&e, &SpeechEngine::cancelled, &e, [this] { ++cancelled, note(); });
        QObject::connect(&e, &SpeechEngine::failed, &e, [this](const QString &) { ++failed, note(); });
    }
    // The flag latches: one callback on a wrong thread keeps it true whatever follows.
    void note() { offThread = offThread || QThread::currentThread() != qApp->thread(); }
};

// The gate is opened and the speech thread left to end before the test goes.
void release(const std::shared_ptr<Gate> &gate)
{
    // Every blocked maker or stop() consumes a permit, so several are released; those left over
    // just stay in the semaphore.
    gate->open.release(16);
    TestEnv::pump(400);
}

} // namespace

TEST(ThreadedSpeechEngine, AStuckSpeechServiceNeverHoldsTheCallersThread)
{
    auto gate = std::make_shared<Gate>();
    gate->holdStop = true;
    // Declared outside the block and started as its last statement, so that what it measures is
    // the engine's destructor.
    QElapsedTimer closing;
    {
        ThreadedSpeechEngine engine(makerFor(gate));
        Outcomes seen;
        seen.watch(engine);
        // The gate's two locales can only come back once the engine exists, which keeps its start
        // out of the time measured below.
        EXPECT_EQ(engine.availableLocales(), (QStringList{"en-US", "de-DE"}));
        QElapsedTimer calls;
        calls.start();
        engine.say(QStringLiteral("first"));
        engine.stop();
        engine.say(QStringLiteral("second"));
        engine.stop();
        EXPECT_LT(calls.elapsed(), 200) << "the calls wait for the speech thread";
        // No events are pumped between the calls and this check, so both cancellations are
        // reported from within stop() itself, while the speech thread may still be held.
        EXPECT_EQ(seen.cancelled, 2);
        closing.start();
    }
    EXPECT_LT(closing.elapsed(), ThreadedSpeechEngine::kCloseWaitMs + 300) << "closing waits for the stuck service";
    release(gate);
}

TEST(ThreadedSpeechEngine, AnUtteranceEndsOnceOnTheCallersThreadAndWhatAStoppedOneReportsCountsForNothing)
{
    auto gate = std::make_shared<Gate>();
    ThreadedSpeechEngine engine(makerFor(gate));
    Outcomes seen;
    seen.watch(engine);
    engine.say(QStringLiteral("hello"));
    // `says` rises on the speech thread. Without this wait the end could be posted before the
    // utterance has reached the engine.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return gate->says == 1; }));
    finishOnSpeechThread(gate);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return seen.finished == 1; }));
    EXPECT_FALSE(seen.offThread);

    engine.say(QStringLiteral("again"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return gate->says == 2; }));
    engine.stop();
    EXPECT_EQ(seen.cancelled, 1);
    // The inner engine still reports an end for "again", after the caller was already told it was
    // cancelled.
    finishOnSpeechThread(gate);
    // An absence can only be checked after giving the late signal time to arrive.
    TestEnv::pump(200);
    EXPECT_EQ(seen.finished, 1) << "the stopped utterance's late end";
    EXPECT_EQ(seen.cancelled, 1);
    EXPECT_EQ(seen.failed, 0);
}

TEST(ThreadedSpeechEngine, AnEngineThatNeverStartsOffersNoVoicesAfterABoundedWait)
{
    auto gate = std::make_shared<Gate>();
    gate->holdStart = true;
    QElapsedTimer closing;
    {
        ThreadedSpeechEngine engine(makerFor(gate));
        QElapsedTimer asked;
        asked.start();
        EXPECT_TRUE(engine.availableLocales().isEmpty());
        EXPECT_FALSE(engine.setLocale(QStringLiteral("en-US")));
        // Both calls share one limit: if setLocale() waited afresh, the total would head for twice
        // kStartWaitMs.
        EXPECT_LT(asked.elapsed(), ThreadedSpeechEngine::kStartWaitMs + 500) << "waited for once";
        closing.start();
    }
    EXPECT_LT(closing.elapsed(), ThreadedSpeechEngine::kCloseWaitMs + 300);
    release(gate);
}

// A speech thread that wakes while the process takes its libraries down crashes it: the
// application's end closes the open engines and waits for the threads closing left behind.
TEST(ThreadedSpeechEngine, TheApplicationsEndWaitsForEverySpeechThreadEvenOneLeftRunning)
{
    auto slow = std::make_shared<Gate>();
    slow->holdStart = true;
    auto open = std::make_shared<Gate>();
    {
        ThreadedSpeechEngine left(makerFor(slow));
        // Makes sure the thread is already inside the maker when the engine is closed, so a
        // running thread is really left behind.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return slow->starting.load(); }));
    }
    EXPECT_FALSE(slow->made) << "closing did not wait for the stuck start";
    auto kept = std::make_unique<ThreadedSpeechEngine>(makerFor(open));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return open->made.load(); }));

    // Answers 200 ms later than a close is willing to wait, so endThreads() passes only if it
    // waits longer than the destructor does.
    std::thread service([slow] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ThreadedSpeechEngine::kCloseWaitMs + 200));
        slow->open.release(16);
    });
    ThreadedSpeechEngine::endThreads();
    // Must come before the test returns, since destroying a std::thread that is still joinable
    // terminates the process.
    service.join();
    EXPECT_TRUE(slow->made) << "the slow service answered while the end waited";
    EXPECT_EQ(slow->latest, nullptr) << "and its thread ended its engine before the end returned";
    EXPECT_EQ(open->latest, nullptr) << "an open engine is closed";
    // Destroyed only now, which also covers an engine object that outlives its own speech thread.
    kept.reset();
    TestEnv::pump(100);
}

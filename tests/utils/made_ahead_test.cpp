/*
 * Takes a value that is computed in advance in three situations: before a worker starts on it,
 * after a worker has made it, and when its maker throws. The shared pool sets up the first two:
 * blocked jobs keep the maker off it, and waiting for it to drain lets a worker finish first.
 */
#include "utils/made_ahead.h"

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

// Keeps every worker of the shared pool busy until released.
class WorkersHeld
{
public:
    WorkersHeld()
        : m_workers(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_workers; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
        // Without this wait a thread could still be free when the test creates its value.
        m_started.acquire(m_workers);
    }
    ~WorkersHeld() { release(); }
    void release()
    {
        // The count drops to 0 afterwards, so the destructor's second call releases nothing.
        m_release.release(m_workers);
        m_workers = 0;
    }

private:
    int m_workers;
    QSemaphore m_started, m_release;
};

} // namespace

TEST(MadeAhead, TakenBeforeAnyWorkerBeganItIsMadeOnceRightThere)
{
    std::atomic<int> made = 0;
    QThread *maker = nullptr;
    WorkersHeld held;
    MadeAhead<int> value([&] {
        ++made;
        maker = QThread::currentThread();
        return 42;
    });
    EXPECT_EQ(value.take(), 42);
    EXPECT_EQ(maker, QThread::currentThread());
    held.release();
    // Gives the job queued behind the blockers its turn, so a second making would be counted.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(value.take(), 42);
}

TEST(MadeAhead, TakenAfterAWorkerMadeItIsTheWorkersValue)
{
    std::atomic<int> made = 0;
    std::atomic<QThread *> maker = nullptr;
    MadeAhead<int> value([&] {
        ++made;
        maker = QThread::currentThread();
        return 7;
    });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(value.take(), 7);
    EXPECT_NE(maker.load(), QThread::currentThread());
    EXPECT_EQ(made, 1);
}

TEST(MadeAhead, AMakerThatFailsFailsTheTaking)
{
    MadeAhead<int> value([]() -> int { throw std::runtime_error("no picture"); });
    EXPECT_THROW(value.take(), std::runtime_error);
}

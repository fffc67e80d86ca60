#include "platform/thread_placement.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A thread that runs until told to stop, so it is always on a CPU or queued for one.
class Spinner
{
public:
    Spinner()
        : m_thread([this] {
            m_tid = pid_t(syscall(SYS_gettid));
            while (!m_stop.load())
                m_turns.fetch_add(1);
        })
    {
        while (m_tid.load() == 0)
            std::this_thread::yield();
    }
    ~Spinner()
    {
        m_stop = true;
        m_thread.join();
    }

    pthread_t handle() { return m_thread.native_handle(); }

    // Where the kernel has it now, as /proc tells.
    int cpu() const
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(m_tid.load()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        // After the command name, which may hold spaces, "processor" is field 39.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 36 ? fields.at(36).toInt() : -1;
    }

    void waitTurns()
    {
        const long from = m_turns.load();
        while (m_turns.load() < from + 1000)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<pid_t> m_tid{0};
    std::atomic<long> m_turns{0};
    std::thread m_thread;
};

cpu_set_t setOf(const std::vector<int> &cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus)
        CPU_SET(cpu, &set);
    return set;
}

cpu_set_t affinityOf(pthread_t thread)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(thread, sizeof set, &set);
    return set;
}

// Two CPUs this process may use, or fewer.
std::vector<int> twoCpus()
{
    cpu_set_t mine;
    sched_getaffinity(0, sizeof mine, &mine);
    std::vector<int> found;
    for (int cpu = 0; cpu < CPU_SETSIZE && found.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &mine))
            found.push_back(cpu);
    }
    return found;
}

} // namespace

TEST(ThreadPlacementTest, AThreadOnTheCpuItLeavesGoesToAnotherAndMayComeBackLater)
{
    const std::vector<int> cpus = twoCpus();
    if (cpus.size() < 2)
        GTEST_SKIP() << "one CPU only";
    const cpu_set_t first = setOf({cpus[0]});
    const cpu_set_t both = setOf(cpus);
    // The balancer may move a thread back in the moment before it is looked at, when the other
    // CPU is crowded: a few tries tell that apart from a thread that never moved.
    bool moved = false;
    for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
        Spinner spinner;
        // On the first CPU; widening its choice again leaves it there.
        ASSERT_EQ(pthread_setaffinity_np(spinner.handle(), sizeof first, &first), 0);
        spinner.waitTurns();
        ASSERT_EQ(spinner.cpu(), cpus[0]);
        ASSERT_EQ(pthread_setaffinity_np(spinner.handle(), sizeof both, &both), 0);

        ThreadPlacement::moveOff(spinner.handle(), cpus[0]);
        moved = spinner.cpu() == cpus[1];
        const cpu_set_t after = affinityOf(spinner.handle());
        EXPECT_TRUE(CPU_EQUAL(&after, &both)) << "it may run on both again";
    }
    EXPECT_TRUE(moved);
}

TEST(ThreadPlacementTest, AThreadWithNowhereElseToGoOrNotOnThatCpuKeepsItsChoice)
{
    const std::vector<int> cpus = twoCpus();
    if (cpus.size() < 2)
        GTEST_SKIP() << "one CPU only";
    struct Case
    {
        const char *what;
        std::vector<int> allowed;
        int leave;
    };
    for (const Case &c : {Case{"its only CPU", {cpus[0]}, cpus[0]}, Case{"a CPU it may not use", {cpus[0]}, cpus[1]},
                          Case{"no CPU known", {cpus[0], cpus[1]}, -1}}) {
        SCOPED_TRACE(c.what);
        Spinner spinner;
        const cpu_set_t allowed = setOf(c.allowed);
        ASSERT_EQ(pthread_setaffinity_np(spinner.handle(), sizeof allowed, &allowed), 0);
        ThreadPlacement::moveOff(spinner.handle(), c.leave);
        const cpu_set_t after = affinityOf(spinner.handle());
        EXPECT_TRUE(CPU_EQUAL(&after, &allowed));
        if (c.allowed.size() == 1) {
            spinner.waitTurns();
            EXPECT_EQ(spinner.cpu(), c.allowed.front());
        }
    }
}

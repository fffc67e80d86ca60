/*
 * Gives tests a clean process to start from and ways to wait on the event loop without blocking
 * it. The environment is redirected first; after that a full reset waits for detached work, resets
 * the singletons, and only then empties the folders they may have written to. Waiting is built on
 * short event rounds against a deadline, and the probes read the kernel's /proc files. DiagCapture
 * takes over the process-wide diagnostic sink for its lifetime.
 */
#include "support/test_env.h"

#include "platform/directories.h"
#include "platform/preferences.h"
#include "support/run_task.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/event_wait.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace TestEnv {

void useThrowAwayHome(const QString &home)
{
    qputenv("HOME", home.toUtf8());
    // The XDG variables are set as well because a value inherited from the user's session would
    // win over HOME.
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
}

void setQuietSink()
{
    if (qEnvironmentVariableIsEmpty("TAVORA_TEST_LOG")) {
        Diag::setSink([](const QString &) {});
    } else {
        Diag::setSink([](const QString &line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); });
    }
}

void resetAppFolders()
{
    // Both locations contain the application's name, so the name must be set before this runs.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    Directories::appSupport();
    Preferences::instance().reopen(QDir(Directories::config()).filePath(QStringLiteral("preferences.ini")));
}

namespace {
int g_leftWaiting = 0;
} // namespace

int resetAll()
{
    // Work still running would touch the state as it goes back.
    finishDetached();
    const int left = Detached::running();
    // Keeps the highest count, so a test that resets twice and finds 2 tasks, then 0, still
    // reports 2.
    g_leftWaiting = std::max(g_leftWaiting, left);
    runTask(ResetRegistry::resetAll());
    resetAppFolders();
    // What the resets set off (a queue told the app is back) ends before the next test.
    waitUntil([left] { return Detached::running() <= left; }, 5000);
    return left;
}

int takeLeftWaiting()
{
    return std::exchange(g_leftWaiting, 0);
}

bool blockPreferenceWrites(const QString &dir)
{
    QFile blocker(QDir(dir).filePath(QStringLiteral("blocker")));
    if (!blocker.open(QIODevice::WriteOnly))
        return false;
    blocker.close();
    // The path treats a regular file as a folder, which no file system call can open or create
    // below.
    Preferences::instance().reopen(QDir(dir).filePath(QStringLiteral("blocker/preferences.ini")));
    return true;
}

bool libraryMapped(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    // The leading slash ties the match to the start of a file name: "libQt6Qml.so" matches
    // "/usr/lib/libQt6Qml.so.6" but not "/usr/lib/mylibQt6Qml.so".
    return QString::fromLocal8Bit(maps.readAll()).contains(u'/' + name);
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel writes the figure in kB: "VmRSS:  2048 kB" gives 2048 * 1024 = 2097152 bytes.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        // Never past the deadline: pump(0) only handles what is pending.
        if (const qint64 left = deadline.remainingTime(); left > 0)
            EventWait::once(int(std::min<qint64>(10, left)));
        else
            EventWait::drain(10);
        // Objects given to deleteLater() may otherwise wait for an outer event loop that a test
        // never returns to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (!deadline.hasExpired());
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        EventWait::once(10);
    }
    return true;
}

bool finishDetached(int timeoutMs)
{
    return waitUntil([] { return Detached::running() == 0; }, timeoutMs);
}

} // namespace TestEnv

DiagCapture::DiagCapture()
{
    Diag::setEnabled(true);
    Diag::setSink([this](const QString &line) {
        std::lock_guard lock(m_mutex);
        m_lines << line;
        if (!qEnvironmentVariableIsEmpty("TAVORA_TEST_LOG"))
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    });
}

DiagCapture::~DiagCapture()
{
    // The capturing sink holds `this`, so it must be replaced before the members it writes to are
    // destroyed.
    TestEnv::setQuietSink();
}

QStringList DiagCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

int DiagCapture::count(const QString &needle) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const QString &l : m_lines)
        if (l.contains(needle))
            ++n;
    return n;
}

void DiagCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// Helpers every test may use.
namespace TestEnv {

// Points HOME and the XDG folders below `home`, so nothing the process writes reaches the
// user's own files; call it before the application object is made.
void useThrowAwayHome(const QString &home);

// The sink that drops lines (or prints them with TAVORA_TEST_LOG=1); DiagCapture restores it.
void setQuietSink();

// Empties the app's data and config folders and reopens the preferences store on a fresh file.
void resetAppFolders();

// Brings every registered singleton back to how a fresh process has it (ResetRegistry), then
// empties the app's folders; answers how many detached tasks were still running before (after
// waiting for them). The test main runs it after every test; a test that starts over within
// itself, or must end its state before its fixture's members go, calls it too.
int resetAll();

// The most detached tasks any resetAll found still running since the last call: work a test
// left waiting for good, even when the resets then ended it.
int takeLeftWaiting();

// Reopens the preferences store on a file below a regular file in `dir`, so that every write
// fails; answers whether that could be set up. resetAppFolders ends it.
bool blockPreferenceWrites(const QString &dir);

// Processes events for `ms` of real time.
void pump(int ms = 0);

// Processes events until `condition` holds or `timeoutMs` of real time pass; answers the condition.
// The default is generous: under a fully loaded machine a window's work can take seconds, and a
// wait that holds returns at once.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 15000);

// Whether a shared library whose file name starts with `name` ("libQt6Qml.so") is mapped
// into this process.
bool libraryMapped(const QString &name);

// This process's resident memory in bytes, from the kernel's own count (0 when unreadable).
qint64 residentBytes();

// Processes events until every detached task has ended (a request nobody awaits), at most
// `timeoutMs` of real time; answers whether they all did.
bool finishDetached(int timeoutMs = 5000);

} // namespace TestEnv

// Captures diagnostic lines while alive.
class DiagCapture
{
public:
    DiagCapture();
    ~DiagCapture();
    QStringList lines() const;
    int count(const QString &needle) const;
    bool contains(const QString &needle) const { return count(needle) > 0; }
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

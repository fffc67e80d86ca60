#pragma once

#include <QCoroTask>
#include <QString>

// Work that must end before the process does (what going to the background plans at quit).
// It runs like a detached task; the app's exit waits for it a bounded time.
namespace QuitWork {

void start(QCoro::Task<> task, const QString &tag);
int pending();
// Processes events until the pending work has ended or `timeoutMs` pass; answers whether it ended.
bool finish(int timeoutMs);

} // namespace QuitWork

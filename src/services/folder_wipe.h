#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Empties the app's own folders when an account leaves, on a worker thread so that a folder of
// many files never holds the screen. Only what lies inside a folder goes: its direct entries
// that are files or folders (a folder with all it holds), and links, which are unlinked and
// never followed. The folder itself stays, and a folder that is itself a link is left alone.
namespace FolderWipe {

struct Outcome {
    bool complete = true; // every entry that should go went
    qint64 removed = 0;   // direct entries removed
};

// Stops at the first entry that cannot go.
Outcome emptyNow(const QString &folder);
// emptyNow for each folder in turn, off the UI thread; a folder that stops does not stop the next.
QCoro::Task<bool> empty(QStringList folders);

} // namespace FolderWipe

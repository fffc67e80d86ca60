#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Stands in for the notebooks' server facade until the notebooks arrive: no notes to fetch.
class NoteService
{
public:
    using Progress = std::function<void(const QString &)>;

    // The server's notes into the local table.
    static QCoro::Task<> syncNotes();
    // Every finished note without a study guide in full, reporting "Syncing note i/n".
    static QCoro::Task<> syncAllContent(Progress onProgress);
};

#pragma once

#include <QCoroTask>
#include <QObject>

// Stands in for the notebooks' state until the notebooks arrive: no notes.
class NoteProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> refreshAll();
    void resetForLogout();
    // How many notes the state holds (the dashboard shows it); the stand-in holds none.
    int totalNotesCount() const { return 0; }

Q_SIGNALS:
    void changed();
};

#pragma once

#include <QObject>
#include <QStringList>

// Stands in for the intake of files shared into the app until it arrives: nothing shares files
// in, so the queue stays empty; the home screen listens for when something does.
class ShareIntakeService : public QObject
{
    Q_OBJECT
public:
    static ShareIntakeService &instance();

    // Hands every queued file at once to the listening screen, emptying the queue; while none
    // listens the files wait.
    static void _drain();

Q_SIGNALS:
    void filesShared(const QStringList &files);

private:
    ShareIntakeService() = default;
};

#pragma once

#include <QStringList>

#include <functional>

// Stands in for the intake of files shared into the app until it arrives: nothing shares files
// in, so the queue stays empty; the home screen's handler is kept for when something does.
class ShareIntakeService
{
public:
    using Handler = std::function<void(const QStringList &files)>;

    static void setHandler(Handler handler);
    static void clearHandler();
    static bool hasHandler();
    // Hands every queued file at once to the handler, emptying the queue.
    static void _drain();
};

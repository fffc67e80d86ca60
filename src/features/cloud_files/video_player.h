#pragma once

#include <QCoroTask>
#include <QObject>

// Stands in for the video player's state until the video player arrives: nothing plays.
class VideoPlayerProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> stop();

Q_SIGNALS:
    void changed();
};

#pragma once

#include <QCoroTask>
#include <QObject>

// Stands in for the cloud drive's state until the cloud drive arrives: no files or folders.
class CloudFilesProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> initialize();
    QCoro::Task<> refreshAll();
    void resetForLogout();

Q_SIGNALS:
    void changed();
};

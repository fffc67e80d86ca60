#pragma once

#include <QCoroTask>

class QObject;

// Stands in for the version check until it arrives: no release notes are fetched or shown.
class VersionCheckService
{
public:
    // Once per home screen; `context` is the screen its toasts would show over.
    static QCoro::Task<> checkVersion(QObject *context);
};

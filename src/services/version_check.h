#pragma once

#include <QCoroTask>

class QObject;

// The server names the current release with notes for the users. The check remembers the last
// release it saw; when the server names another, its notes show one after another as toasts.
// A fresh installation only records the release.
class VersionCheckService
{
public:
    static constexpr int kToastMs = 4000;
    static constexpr int kGapMs = 4500;

    // Once per home screen; `context` is the screen the toasts show over. Never fails.
    static QCoro::Task<> checkVersion(QObject *context);
};

#pragma once

#include "platform/single_instance.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// A `tavora --text-action=…` launch before it hands over: the text from standard input or the
// selection becomes the request's text, and a request the running app would refuse ends the
// launch here with a message.
namespace TextActionLaunch {

constexpr int kUsageExit = 2;
constexpr int kWlPasteTimeoutMs = 2000;

struct Outcome {
    int exitCode = 0; // 0: hand the request over
    QString message;
};

// How the launch reads what it needs; tests replace them.
struct Sources {
    std::function<QByteArray()> readStdin;
    // The X11 primary selection; none where the desktop is not X11.
    std::function<std::optional<QString>()> x11Selection;
    bool wayland = false;
    // Where wl-paste is, empty when it is not installed.
    QString wlPaste;
};
Sources systemSources();

QCoro::Task<Outcome> prepare(SingleInstance::Request &request, Sources sources);

// The same checks the running app makes of a request from outside before it runs anything.
bool acceptable(const SingleInstance::Request &request);

} // namespace TextActionLaunch

#pragma once

#include <QtGlobal>

#include <functional>

// Where errors that nobody catches end up: Qt's own messages follow the diagnostic switch (the
// release app shows none) and still reach the handler Qt had before; an exception that would
// leave an event handler is logged and the app goes on.
namespace ErrorHooks {

// Once per process; keeps the message handler installed before it.
void install();

// Delivers one event; what it throws is logged with the receiver's class and answered false.
bool deliver(const char *receiverClass, const std::function<bool()> &delivery);

} // namespace ErrorHooks

/*
 * Puts a filter in front of Qt's message handler and a catch-all around event delivery.
 */
#include "app/error_hooks.h"

#include "utils/detached.h"
#include "utils/diag.h"

#include <QString>

namespace {

QtMessageHandler g_previous = nullptr;
bool g_installed = false;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!Diag::isEnabled())
        return;
    // Null until `install` has stored the old handler; a message arriving in between is dropped.
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

namespace ErrorHooks {

void install()
{
    // A second installation would get `handleMessage` back as the previous handler, and each
    // message would then call itself without end.
    if (g_installed)
        return;
    g_installed = true;
    g_previous = qInstallMessageHandler(handleMessage);
}

bool deliver(const char *receiverClass, const std::function<bool()> &delivery)
{
    try {
        return delivery();
    } catch (...) {
        Diag::line(QStringLiteral("[App] unhandled error in %1: %2")
                       .arg(QString::fromLatin1(receiverClass), Detached::describe(std::current_exception())));
        return false;
    }
}

} // namespace ErrorHooks

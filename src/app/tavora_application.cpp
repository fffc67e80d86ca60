/*
 * Event delivery runs inside ErrorHooks::deliver, with the receiver's class name read first
 * because a handler may delete the receiver.
 */
#include "app/tavora_application.h"

#include "app/error_hooks.h"

TavoraApplication::TavoraApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TavoraApplication::notify(QObject *receiver, QEvent *event)
{
    return ErrorHooks::deliver(receiver ? receiver->metaObject()->className() : "none",
                               [&] { return QApplication::notify(receiver, event); });
}

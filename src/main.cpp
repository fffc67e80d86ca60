/*
 * Hands the process to notification delivery when the arguments request it, otherwise to start-up.
 */
#include "app/deliver_notifications.h"
#include "app/start_up.h"

int main(int argc, char *argv[])
{
    if (DeliverNotifications::requested(argc, argv))
        return DeliverNotifications::run(argc, argv);
    return StartUp::run(argc, argv);
}

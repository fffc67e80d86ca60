#pragma once

// `tavora --deliver-notifications`, what the systemd user timer runs while the app is closed:
// headless, it shows the due reminders and sets the timer to the next one. It does nothing
// while the app runs, whose own timer shows them.
namespace DeliverNotifications {

bool requested(int argc, char *argv[]);
int run(int argc, char *argv[]);

} // namespace DeliverNotifications

// Logout cancels the daily reminder and the re-engagement series through the companion; an
// account change keeps the daily reminder.
#include "platform/method_channel.h"
#include "services/notification.h"
#include "services/session_cleanup.h"
#include "shell/shell_install.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

TEST(NotificationLogout, TheWipesCancelWhatTheyShould)
{
    struct Case {
        const char *name;
        bool logout;
        QStringList calls;
    };
    const Case cases[] = {
        {"logout", true, {"cancelNotification", "cancelReengagementNotifications"}},
        {"another account", false, {"cancelReengagementNotifications"}},
    };
    ShellInstall::install(StartValues{});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto side = std::make_shared<RecordingNativeSide>();
        MethodChannel::registerNativeSide(Notifications::kChannel, side);
        runTask(SessionCleanupService::_cancelScheduledNotifications(c.logout));
        EXPECT_EQ(side->methods(), c.calls);
    }
    // A companion that fails does not stop the wipe.
    MethodChannel::unregisterNativeSide(Notifications::kChannel);
    runTask(SessionCleanupService::_cancelScheduledNotifications(true));
}

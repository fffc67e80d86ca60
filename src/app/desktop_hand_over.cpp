#include "app/desktop_hand_over.h"

#include "features/productivity/menu_bar_panel/ui/menu_bar_tray.h"
#include "features/text_actions/text_action_launch.h"
#include "features/text_actions/text_actions.h"
#include "platform/open_with_native.h"
#include "services/open_with.h"
#include "services/share_intake.h"
#include "utils/detached.h"
#include "widgets/common/bring_forward.h"

#include <QWidget>

namespace DesktopHandOver {

void deliver(const SingleInstance::Request &request, QWidget *window)
{
    switch (request.kind) {
    case SingleInstance::Kind::open:
        OpenWithNative::enqueue(request.paths);
        // Before sign-in the files wait for the home screen, which checks when it is ready.
        Detached::start(OpenWithService::_checkWhileWaiting(), QStringLiteral("[OpenWith] "));
        break;
    case SingleInstance::Kind::share:
        ShareIntakeService::add(request.paths);
        break;
    case SingleInstance::Kind::panel:
        // The panel comes up beside the tray; the window stays where it is.
        MenuBarTray::openInstalledPanel();
        return;
    case SingleInstance::Kind::textAction:
        // From another application: it may only open the sheet, and only for a request that
        // passes the checks, made here before anything runs.
        if (!request.activationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", request.activationToken.toUtf8());
        bringForward(window);
        if (TextActionLaunch::acceptable(request))
            TextActionsService::openFromOutside(request.action, request.text,
                                                request.textSource == QLatin1String("clipboard"));
        return;
    case SingleInstance::Kind::raise:
        break;
    }
    bringForward(window);
}

} // namespace DesktopHandOver

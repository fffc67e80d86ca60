/*
 * Connects the text actions to the app: install() hands callbacks to the home screen, the
 * selection menu, TextActionsService and the module registry. Selected text is first offered to
 * the service's panel and reaches the result sheet only if that declines. Requests from outside go
 * to the sheet directly, after the clipboard has been read if they ask for it. The coroutines run
 * detached, so callers do not wait for them.
 */
#include "features/text_actions/ui/text_actions_ui_install.h"

#include "features/text_actions/text_actions.h"
#include "features/text_actions/ui/text_action_sheet.h"
#include "features/text_actions/ui/text_actions_settings_widget.h"
#include "platform/haptics.h"
#include "screens/home_registry.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/text_selection_actions.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace {

const QString kTag = QStringLiteral("[TextActions] ");
constexpr qint64 kActiveWaitMs = 2000;
constexpr qint64 kActivePollMs = 50;

QCoro::Task<> runOnSelection(QPointer<QWidget> context, QString action, QString text)
{
    const QString trimmed = text.trimmed();
    Haptics::selectionClick();
    // A panel that takes the text ends the matter. The context may be destroyed during this wait,
    // hence the QPointer and the test after it.
    const bool taken = co_await TextActionsService::showPanel(action, trimmed);
    if (taken || !context)
        co_return;
    co_await TextActionSheet::show(context, action, trimmed);
}

QWidget *mainWindow()
{
    Navigator *root = Navigator::root();
    return root ? root->window() : QApplication::activeWindow();
}

// From another application: the window comes up first; the clipboard is read once it is
// active, which is when a Wayland compositor lets it be read.
QCoro::Task<> openFromOutside(QString action, QString text, bool fromClipboard)
{
    if (fromClipboard) {
        QPointer<QWidget> window = mainWindow();
        const qint64 until = Clock::instance().nowMs() + kActiveWaitMs;
        // Checks every 50 ms for at most 2 seconds. When the time runs out, or there is no window,
        // the clipboard is read all the same.
        while (window && !window->isActiveWindow() && Clock::instance().nowMs() < until)
            co_await ClockUtil::sleep(kActivePollMs);
        text = QGuiApplication::clipboard()->text().trimmed();
        // Copied text over the limit is refused whole, not shortened, and only its length is
        // logged, not its content.
        if (text.size() > TextActionsService::kMaxOutsideText) {
            Diag::line(kTag + QStringLiteral("refused copied text of %1 characters").arg(text.size()));
            co_return;
        }
    }
    co_await TextActionSheet::show(nullptr, action, text);
}

} // namespace

namespace TextActionsUiInstall {

void install()
{
    // The ready flag is set before the pending requests are opened, both within the first-frame
    // callback.
    HomeRegistry::add(HomeEvent::firstFrame, 90, QStringLiteral("textActionsOpenPending"), [](HomeHost &) {
        TextActionsService::setHomeReady(true);
        TextActionsService::_openPending();
    });
    TextSelectionActions::setRunner([](QWidget *context, const QString &action, const QString &text) {
        Detached::start(runOnSelection(context, action, text), kTag);
    });
    TextActionsService::appSettingsOnTop = [] {
        Navigator *root = Navigator::root();
        return root && root->current() && root->current()->name() == QLatin1String("/app-settings");
    };
    TextActionsService::pushAppSettings = [] {
        NamedRoutes::open(nullptr, QStringLiteral("/app-settings"), {{QStringLiteral("revealTextActions"), true}}, kTag);
    };
    TextActionsService::showSheet = [](QString action, QString text, bool fromClipboard) {
        Detached::start(openFromOutside(std::move(action), std::move(text), fromClipboard), kTag);
    };
    NamedModules::add(QStringLiteral("text_actions_settings"), [](const NamedModules::Request &request) -> QWidget * {
        return new TextActionsSettingsWidget(request.args.value(QStringLiteral("revealTextActions")).toBool());
    });
}

} // namespace TextActionsUiInstall

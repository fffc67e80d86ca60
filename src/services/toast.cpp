/*
 * Turns toast calls from anywhere into signals on one process-wide object, and works out a toast's
 * measures from the screen size. The error and success variants funnel into show(), which drops
 * the message when nobody listens. Nothing is queued or drawn here.
 */
#include "services/toast.h"

#include "utils/device_helper.h"
#include "utils/diag.h"

#include <QMetaMethod>

ToastService &ToastService::instance()
{
    static ToastService service;
    return service;
}

void ToastService::show(QObject *context, const QString &text, ToastIcon icon, std::optional<int> durationMs)
{
    ToastService &self = instance();
    if (!self.isSignalConnected(QMetaMethod::fromSignal(&ToastService::toastRequested))) {
        Diag::line(QStringLiteral("[ToastService] No Overlay found, skipping toast"));
        return;
    }
    ToastRequest request;
    request.context = context;
    // The QPointer turns null once the screen is destroyed; this flag still tells that case from a
    // call that named no screen.
    request.hadContext = context != nullptr;
    request.text = text;
    request.icon = icon;
    request.durationMs = durationMs.value_or(kDefaultDurationMs);
    Q_EMIT self.toastRequested(request);
}

void ToastService::showError(QObject *context, const QString &text, std::optional<int> durationMs)
{
    show(context, text, ToastIcon::error, durationMs);
}

void ToastService::showSuccess(QObject *context, const QString &text, std::optional<int> durationMs)
{
    show(context, text, ToastIcon::success, durationMs);
}

void ToastService::_hideCurrentToast()
{
    Q_EMIT instance().hideRequested();
}

ToastGeometry toastGeometry(QSizeF screen)
{
    ToastGeometry g;
    g.tablet = DeviceHelper::isTablet(screen);
    // Measured up from the bottom, so on a screen 800 high the pill's lower edge sits 656 up, near
    // the top.
    g.bottomOffset = screen.height() * 0.82;
    if (g.tablet) {
        g.bandWidth = 400;
        // Centres the band: a width of 1000 leaves 300 on either side.
        g.bandLeft = (screen.width() - 400) / 2;
        g.paddingH = 20;
        g.paddingV = 10;
        g.fontSize = 13;
        g.shadowOpacity = 0.25;
        g.shadowDy = 4;
        g.shadowBlur = 8;
        g.gradientOpacity = 0.90;
    } else {
        g.fullWidth = true;
        g.bandLeft = 16;
        // Takes off the 16 margin on both sides, so a width of 360 gives 328.
        g.bandWidth = screen.width() - 32;
        g.paddingH = 16;
        g.paddingV = 8;
        g.fontSize = 11;
        g.shadowOpacity = 0.20;
        g.shadowDy = 2;
        g.shadowBlur = 4;
        g.gradientOpacity = 0.85;
    }
    return g;
}

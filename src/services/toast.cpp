#include "services/toast.h"

#include "utils/device_helper.h"
#include "utils/diag.h"

namespace {
ToastPresenter *g_presenter = nullptr;
}

void ToastService::show(QObject *context, const QString &text, ToastIcon icon, std::optional<int> durationMs)
{
    if (!g_presenter) {
        Diag::line(QStringLiteral("[ToastService] No Overlay found, skipping toast"));
        return;
    }
    ToastRequest request;
    request.context = context;
    request.hadContext = context != nullptr;
    request.text = text;
    request.icon = icon;
    request.durationMs = durationMs.value_or(kDefaultDurationMs);
    g_presenter->present(request);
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
    if (g_presenter)
        g_presenter->hideCurrent();
}

void ToastService::setPresenter(ToastPresenter *presenter)
{
    g_presenter = presenter;
}

ToastPresenter *ToastService::presenter()
{
    return g_presenter;
}

ToastGeometry toastGeometry(QSizeF screen)
{
    ToastGeometry g;
    g.tablet = DeviceHelper::isTablet(screen);
    g.bottomOffset = screen.height() * 0.82;
    if (g.tablet) {
        g.bandWidth = 400;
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

#include "widgets/common/overlay_toast_presenter.h"

#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "utils/clock.h"
#include "utils/diag.h"
#include "widgets/common/toast_clearance.h"
#include "widgets/common/toast_widget.h"

#include <QWidget>

OverlayToastPresenter::OverlayToastPresenter(QObject *parent)
    : QObject(parent)
{
    connect(&ToastService::instance(), &ToastService::toastRequested, this, &OverlayToastPresenter::present);
    connect(&ToastService::instance(), &ToastService::hideRequested, this, &OverlayToastPresenter::hideCurrent);
}

OverlayToastPresenter::~OverlayToastPresenter()
{
    delete m_current.data();
}

void OverlayToastPresenter::present(const ToastRequest &request)
{
    // The caller's screen has closed: nothing to show it over, and the toast showing stays.
    if (request.hadContext && !request.context)
        return;
    auto *widget = qobject_cast<QWidget *>(request.context.data());
    if (const Route *route = Route::of(widget); route && !route->isActive())
        return;
    OverlayHost *host = OverlayHost::of(widget);
    if (!host || !host->window()) {
        Diag::line(QStringLiteral("[ToastService] No Overlay found, skipping toast"));
        return;
    }

    hideCurrent();
    auto *toast = new ToastWidget(request.text, request.icon);
    // Where the pill would cover a page title, it stands just below the title instead.
    QPointer<QWidget> window(host->window());
    host->insert(
        toast,
        [toast, window](const QSize &size) {
            const QRect placed = toast->placeIn(size);
            const QRect pill = toast->pill()->geometry().translated(placed.topLeft());
            return placed.translated(0, ToastClearance::shiftBelowTitles(window, pill));
        },
        OverlayHost::messages);
    m_current = toast;

    // Each toast's own delay hides only that toast: a later toast keeps its full time.
    const quint64 generation = ++m_generation;
    ClockUtil::singleShot(request.durationMs, this, [this, generation] {
        if (generation == m_generation)
            hideCurrent();
    });
}

void OverlayToastPresenter::hideCurrent()
{
    if (ToastWidget *toast = m_current) {
        m_current = nullptr;
        if (OverlayHost *host = OverlayHost::of(toast))
            host->remove(toast);
        toast->hide();
        toast->deleteLater();
    }
}

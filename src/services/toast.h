#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

enum class ToastIcon { none, error, success, offline, syncProblem };

struct ToastRequest {
    // The screen the caller runs in; null means the root window.
    QPointer<QObject> context;
    bool hadContext = false;
    QString text;
    ToastIcon icon = ToastIcon::none;
    int durationMs = 3000;
};

// Draws toasts; the window layer installs the real one, tests a recording one.
class ToastPresenter
{
public:
    virtual ~ToastPresenter() = default;
    virtual void present(const ToastRequest &request) = 0;
    virtual void hideCurrent() = 0;
};

// One transient message at a time over the current screen. Callable from any core service;
// without a presenter (no window yet) the toast is dropped with a log line.
class ToastService
{
public:
    static constexpr int kDefaultDurationMs = 3000;

    static void show(QObject *context, const QString &text, ToastIcon icon = ToastIcon::none,
                     std::optional<int> durationMs = std::nullopt);
    static void showError(QObject *context, const QString &text, std::optional<int> durationMs = std::nullopt);
    static void showSuccess(QObject *context, const QString &text, std::optional<int> durationMs = std::nullopt);
    static void _hideCurrentToast();

    static void setPresenter(ToastPresenter *presenter);
    static ToastPresenter *presenter();
};

// Where a toast stands in a screen of the given size.
struct ToastGeometry {
    bool tablet = false;
    double bandLeft = 0;    // left edge of the band the pill is centred in
    double bandWidth = 0;   // the pill's maximum width
    double bottomOffset = 0; // the pill's bottom edge, measured up from the screen's bottom
    double paddingH = 0;
    double paddingV = 0;
    double fontSize = 0;
    double shadowOpacity = 0;
    double shadowDy = 0;
    double shadowBlur = 0;
    double gradientOpacity = 0;
    bool fullWidth = false; // phone: the pill spans the band
};

ToastGeometry toastGeometry(QSizeF screen);

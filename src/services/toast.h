#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

enum class ToastIcon { none, error, success, offline, syncProblem, sync, lock, tip, timerOff, cloudOff, label };

struct ToastRequest {
    // The screen the caller runs in; null means the root window.
    QPointer<QObject> context;
    bool hadContext = false;
    QString text;
    ToastIcon icon = ToastIcon::none;
    int durationMs = 3000;
};

// One transient message at a time over the current screen. Callable from any core service;
// the window layer shows what is asked by listening to toastRequested (tests listen too).
// While nothing listens (no window yet) the toast is dropped with a log line.
class ToastService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 3000;

    static ToastService &instance();

    static void show(QObject *context, const QString &text, ToastIcon icon = ToastIcon::none,
                     std::optional<int> durationMs = std::nullopt);
    static void showError(QObject *context, const QString &text, std::optional<int> durationMs = std::nullopt);
    static void showSuccess(QObject *context, const QString &text, std::optional<int> durationMs = std::nullopt);
    static void _hideCurrentToast();

Q_SIGNALS:
    void toastRequested(const ToastRequest &request);
    void hideRequested();

private:
    ToastService() = default;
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

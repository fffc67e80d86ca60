#pragma once

#include "services/toast.h"

#include <QObject>
#include <QPointer>

#include "widgets/common/toast_widget.h"

// Shows the toasts ToastService is asked for on the overlay host of the caller's window (the
// root window for callers outside screens). One toast at a time: a new one replaces the one
// showing. Listens to ToastService while it lives.
class OverlayToastPresenter : public QObject
{
    Q_OBJECT
public:
    explicit OverlayToastPresenter(QObject *parent = nullptr);
    ~OverlayToastPresenter() override;

    void present(const ToastRequest &request);
    void hideCurrent();

    ToastWidget *current() const { return m_current; }

private:
    QPointer<ToastWidget> m_current;
    quint64 m_generation = 0;
};

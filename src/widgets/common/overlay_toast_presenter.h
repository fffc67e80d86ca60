#pragma once

#include "services/toast.h"

#include <QObject>
#include <QPointer>

#include "widgets/common/toast_widget.h"

// Shows the toasts ToastService is asked for on the overlay host of the caller's window (the
// root window for callers outside screens). One toast at a time: a new one replaces the one
// showing. Installs itself as the presenter while it lives.
class OverlayToastPresenter : public QObject, public ToastPresenter
{
    Q_OBJECT
public:
    explicit OverlayToastPresenter(QObject *parent = nullptr);
    ~OverlayToastPresenter() override;

    void present(const ToastRequest &request) override;
    void hideCurrent() override;

    ToastWidget *current() const { return m_current; }

private:
    QPointer<ToastWidget> m_current;
    quint64 m_generation = 0;
};

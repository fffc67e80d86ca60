#pragma once

#include "services/toast.h"

#include <QList>
#include <QStringList>

// Installs itself as the toast presenter while alive and keeps every toast it was asked to show.
class RecordingToasts : public ToastPresenter
{
public:
    RecordingToasts() { ToastService::setPresenter(this); }
    ~RecordingToasts() override { ToastService::setPresenter(nullptr); }

    void present(const ToastRequest &request) override { shown.append(request); }
    void hideCurrent() override {}

    QStringList texts() const
    {
        QStringList out;
        for (const ToastRequest &r : shown)
            out << r.text;
        return out;
    }

    QList<ToastRequest> shown;
};

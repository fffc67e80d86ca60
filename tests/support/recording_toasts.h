#pragma once

#include "services/toast.h"

#include <QList>
#include <QStringList>

// Listens to ToastService while alive and keeps every toast it was asked to show.
class RecordingToasts : public QObject
{
public:
    RecordingToasts()
    {
        connect(&ToastService::instance(), &ToastService::toastRequested, this,
                [this](const ToastRequest &request) { shown.append(request); });
    }

    QStringList texts() const
    {
        QStringList out;
        for (const ToastRequest &r : shown)
            out << r.text;
        return out;
    }

    QList<ToastRequest> shown;
};

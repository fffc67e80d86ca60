#include "services/share_intake.h"

#include <QMetaMethod>

#include <utility>

namespace {
QStringList &queue()
{
    static QStringList files;
    return files;
}
} // namespace

ShareIntakeService &ShareIntakeService::instance()
{
    static ShareIntakeService service;
    return service;
}

void ShareIntakeService::_drain()
{
    ShareIntakeService &self = instance();
    if (!self.isSignalConnected(QMetaMethod::fromSignal(&ShareIntakeService::filesShared)) || queue().isEmpty())
        return;
    Q_EMIT self.filesShared(std::exchange(queue(), {}));
}

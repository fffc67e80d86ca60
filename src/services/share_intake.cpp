#include "services/share_intake.h"

namespace {
ShareIntakeService::Handler &handlerSlot()
{
    static ShareIntakeService::Handler handler;
    return handler;
}
QStringList &queue()
{
    static QStringList files;
    return files;
}
} // namespace

void ShareIntakeService::setHandler(Handler handler)
{
    handlerSlot() = std::move(handler);
}

void ShareIntakeService::clearHandler()
{
    handlerSlot() = nullptr;
}

bool ShareIntakeService::hasHandler()
{
    return bool(handlerSlot());
}

void ShareIntakeService::_drain()
{
    if (!handlerSlot() || queue().isEmpty())
        return;
    handlerSlot()(std::exchange(queue(), {}));
}

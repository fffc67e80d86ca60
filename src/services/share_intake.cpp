#include "services/share_intake.h"

#include "utils/reset_registry.h"

namespace {
QStringList &queue();

ShareIntakeService::Handler &handlerSlot()
{
    static ShareIntakeService::Handler handler;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("ShareIntakeService"), [] {
            handler = nullptr;
            queue().clear();
        });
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

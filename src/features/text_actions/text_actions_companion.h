#pragma once

#include "platform/method_channel.h"

#include <memory>

// The Linux side of `tavora/text_actions`, in this process: no other program may call the app
// through it. Linux has no shared selection menu for a panel to live in, so it takes no action
// over ("start" fails, and the app shows its own sheet); "ready" and "clear" have nothing to do.
class TextActionsCompanion : public NativeSide
{
public:
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override;

    static std::shared_ptr<TextActionsCompanion> install();
};

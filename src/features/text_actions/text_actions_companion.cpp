/*
 * Answers the service's channel calls inside this process: "ready" and "clear" succeed, the others
 * throw, and install registers one instance under the channel's name.
 */
#include "features/text_actions/text_actions_companion.h"

#include "features/text_actions/text_actions.h"

QCoro::Task<QVariant> TextActionsCompanion::handle(const QString &method, const QVariant &arguments)
{
    Q_UNUSED(arguments);
    if (method == QLatin1String("ready") || method == QLatin1String("clear"))
        co_return QVariant(true);
    // showPanel catches this and returns false.
    if (method == QLatin1String("start"))
        throw ChannelException(QStringLiteral("unavailable"), QStringLiteral("no text-action panel on this system"));
    throw notImplemented(method);
}

std::shared_ptr<TextActionsCompanion> TextActionsCompanion::install()
{
    auto side = std::make_shared<TextActionsCompanion>();
    MethodChannel::registerNativeSide(TextActionsService::kChannel, side);
    return side;
}

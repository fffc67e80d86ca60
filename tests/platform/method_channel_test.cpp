/*
 * Calls methods on named channels and checks how an answer and a refusal come back. Calls are
 * coroutines, so runTask drives each one to its end and a failure surfaces there as a
 * ChannelException. The second test registers a native side before it asks for the channel, and
 * unregisters it last so that the name is free again.
 */
#include "platform/method_channel.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace {

class EchoSide : public NativeSide
{
public:
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &arguments) override
    {
        if (method == QLatin1String("echo"))
            co_return arguments;
        // The throw happens inside the coroutine, so the caller meets it when the task is awaited.
        throw notImplemented(method);
    }
};

} // namespace

TEST(MethodChannelTest, ChannelWithoutNativeSideAnswersNotImplemented)
{
    try {
        runTask(MethodChannel::named(QStringLiteral("test/none")).invokeMethod(QStringLiteral("ping")));
        FAIL() << "expected a failure";
    } catch (const ChannelException &e) {
        EXPECT_TRUE(e.isNotImplemented());
    }
}

TEST(MethodChannelTest, RegisteredNativeSideAnswersAndRefusesUnknownMethods)
{
    MethodChannel::registerNativeSide(QStringLiteral("test/echo"), std::make_shared<EchoSide>());
    MethodChannel &channel = MethodChannel::named(QStringLiteral("test/echo"));
    EXPECT_EQ(runTask(channel.invokeMethod(QStringLiteral("echo"), 7)).toInt(), 7);
    EXPECT_THROW(runTask(channel.invokeMethod(QStringLiteral("other"))), ChannelException);
    MethodChannel::unregisterNativeSide(QStringLiteral("test/echo"));
}

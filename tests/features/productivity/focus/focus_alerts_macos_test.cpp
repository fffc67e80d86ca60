/*
 * Checks that the question of which notification was tapped goes over the focus-alert channel, and
 * that no tap and a failure both come back as no value. A scripted native side is registered
 * before each test and removed after it. Tests set its reply or failure and then call takeTap(),
 * which asks through a new FocusAlerts.
 */
#include "features/productivity/focus/focus_alerts_macos.h"

#include "platform/method_channel.h"
#include "support/qt_printers.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

const QString kChannel = QStringLiteral("tavora/focus_alerts");

// The native focus-alert side: answers which notification was tapped, or fails as told.
class TapSide : public NativeSide
{
public:
    // The call is noted before any failure, so failed calls appear in `calls` too. As this is a
    // coroutine, its exceptions surface where the task is awaited.
    QCoro::Task<QVariant> handle(const QString &method, const QVariant &) override
    {
        calls << method;
        if (method != QLatin1String("takeNotificationTap"))
            throw notImplemented(method);
        if (failure == Failure::channel)
            throw ChannelException(QStringLiteral("error"), QStringLiteral("companion gone"));
        if (failure == Failure::other)
            throw std::runtime_error("broken reply");
        co_return reply;
    }

    enum class Failure { none, channel, other };
    QVariant reply;
    Failure failure = Failure::none;
    QStringList calls;
};

class FocusAlertsTest : public ::testing::Test
{
protected:
    void SetUp() override { MethodChannel::registerNativeSide(kChannel, side); }
    void TearDown() override { MethodChannel::unregisterNativeSide(kChannel); }

    std::optional<QString> takeTap()
    {
        FocusAlerts alerts(QStringLiteral("tavora_notification_channel"));
        // runTask finishes the coroutine before `alerts` goes out of scope, so the object outlives
        // its use.
        return runTask(alerts.takeTap());
    }

    // Shared with the channel registry, so a test can change the reply while the side stays
    // registered.
    std::shared_ptr<TapSide> side = std::make_shared<TapSide>();
};

} // namespace

TEST_F(FocusAlertsTest, TappedNotificationIsAskedOfTheFocusAlertSide)
{
    side->reply = QStringLiteral("review-2026-03-02_09:00");
    EXPECT_EQ(takeTap(), QStringLiteral("review-2026-03-02_09:00"));
    EXPECT_EQ(side->calls, QStringList{QStringLiteral("takeNotificationTap")});
}

TEST_F(FocusAlertsTest, NoTapOrAFailingSideAnswersNone)
{
    // The failing cases carry a valid identifier as well, so an empty answer can only come from
    // the failure.
    const struct {
        const char *what;
        QVariant reply;
        TapSide::Failure failure;
    } cases[] = {
        {"nothing tapped", QVariant(), TapSide::Failure::none},
        {"empty identifier", QString(), TapSide::Failure::none},
        {"channel error", QStringLiteral("focus-1"), TapSide::Failure::channel},
        {"other failure", QStringLiteral("focus-1"), TapSide::Failure::other},
    };
    for (const auto &c : cases) {
        side->reply = c.reply;
        side->failure = c.failure;
        EXPECT_EQ(takeTap(), std::nullopt) << c.what;
    }

    // TearDown removes the same channel once more, so removing one that is already gone has to be
    // harmless.
    MethodChannel::unregisterNativeSide(kChannel);
    EXPECT_EQ(takeTap(), std::nullopt) << "no native side";
}

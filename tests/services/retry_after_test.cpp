#include "services/api.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

TEST(RetryAfter, SecondsAndDatesBecomeAWaitFromNow)
{
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    const struct {
        const char *header;
        std::optional<qint64> waitMs;
    } cases[] = {
        {"120", 120'000},
        {" 0 ", 0},
        {"Mon, 02 Mar 2026 09:01:30 GMT", 90'000},
        {"Mon, 02 Mar 2026 08:00:00 GMT", 0},
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApiService::retryAfterMs(c.header), c.waitMs) << c.header;
}

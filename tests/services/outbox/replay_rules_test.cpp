/*
 * Checks how a failed replay is judged from its exception alone: whether the server refused the
 * session, and how long it asked the client to wait.
 */
#include "services/outbox/replay_rules.h"

#include "services/api.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Neither status nor text decides alone: 400 with "Card not found" is no refusal, nor is a token
// message that comes with 403 or without a status.
TEST(ReplayRules, OnlyTheServersSessionRefusalsHoldTheQueues)
{
    const struct {
        std::optional<int> status;
        const char *message;
        bool refused;
    } cases[] = {
        {401, "Unauthorized", true},
        {400, "No token provided!", true},
        {400, "Provided token is not correct!", true},
        {400, "Device is not active!", true},
        {400, "Card not found", false},
        {403, "Provided token is not correct!", false},
        {std::nullopt, "Provided token is not correct!", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplayRules::isSessionRefused(ApiException(QString::fromLatin1(c.message), c.status)), c.refused)
            << c.status.value_or(0) << " " << c.message;
}

TEST(ReplayRules, AServersWaitIsHeldToTenMinutes)
{
    const auto refusedWith = [](std::optional<qint64> retryAfterMs) {
        ApiException e(QStringLiteral("Server busy"), 503);
        e.retryAfterMs = retryAfterMs;
        return std::make_exception_ptr(e);
    };
    EXPECT_EQ(ReplayRules::serverWaitMs(refusedWith(90'000)), 90'000);
    // An hour, 3,600,000 ms, is cut to 600,000, while the 90,000 above passes unchanged.
    EXPECT_EQ(ReplayRules::serverWaitMs(refusedWith(3'600'000)), 600'000);
    EXPECT_EQ(ReplayRules::serverWaitMs(refusedWith(std::nullopt)), std::nullopt);
    // Other exceptions and a null pointer yield no wait.
    EXPECT_EQ(ReplayRules::serverWaitMs(std::make_exception_ptr(std::runtime_error("disk full"))), std::nullopt);
    EXPECT_EQ(ReplayRules::serverWaitMs(nullptr), std::nullopt);
}

#pragma once

#include "support/fake_server.h"
#include "support/test_env.h"
#include "support/test_session.h"

#include <gtest/gtest.h>

// For tests against the server signed in: the app pointed at `server`, and the account kAccount
// signed in on kDeviceId and recorded as the owner of the local data (TestSession).
class SignedInServerTest : public ::testing::Test
{
protected:
    static inline const QString &kAccount = TestSession::kAccount;
    static inline const QString &kDeviceId = TestSession::kDeviceId;

    void SetUp() override { TestSession::signInAt(server.baseUrl()); }
    // Requests the test left running end with their replies, under the test's own session,
    // before the resets clear the session and the connections; all of it while the server
    // and the test's own members are still there.
    void TearDown() override { TestEnv::resetAll(); }

    // Another account, or kAccount again; `owner` is recorded as the owner of the local data.
    static void signIn(const QString &account = kAccount, const QString &owner = kAccount)
    {
        TestSession::signIn(account, owner);
    }
    static QString tokenOf(const QString &account = kAccount) { return TestSession::token(account); }

    FakeServer server;
};

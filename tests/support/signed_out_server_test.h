#pragma once

#include "platform/app_config.h"
#include "support/fake_server.h"
#include "support/memory_keychain.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

// For tests of the ways in: no session (as every test starts), an empty keychain in memory,
// and the app pointed at `server`.
class SignedOutServerTest : public ::testing::Test
{
protected:
    void SetUp() override { AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl()); }
    // Work the test left running (the splash's user-info fetch) ends with its reply first:
    // clearing the connections stops the network thread under any request in flight. The
    // resets do both in that order, here while the server and the keychain still stand.
    void TearDown() override { TestEnv::resetAll(); }

    MemoryKeychain keychain;
    FakeServer server;
};

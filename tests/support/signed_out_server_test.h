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

    MemoryKeychain keychain;
    FakeServer server;
};

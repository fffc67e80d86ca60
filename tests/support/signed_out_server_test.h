#pragma once

#include "platform/app_config.h"
#include "services/api.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/memory_keychain.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

// For tests of the ways in: fresh app folders, no session, an empty keychain in memory, and
// the app pointed at `server`.
class SignedOutServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnv::resetAppFolders();
        SecureStorageService::resetForTests();
        Session::clear();
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    }
    void TearDown() override
    {
        // Work the test left running (the splash's user-info fetch) ends with its reply first:
        // clearing the connections stops the network thread under any request in flight.
        TestEnv::finishDetached();
        // Idle keep-alive connections would hold the fake server's thread at shutdown.
        ApiService::network().clearConnectionCache();
        Session::clear();
        SecureStorageService::resetForTests();
        AppConfig::resetOverrides();
    }

    MemoryKeychain keychain;
    FakeServer server;
};

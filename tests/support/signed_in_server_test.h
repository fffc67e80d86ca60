#pragma once

#include "platform/app_config.h"
#include "services/api.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

// For tests of server calls: fresh app folders, the app pointed at `server`, and the session
// "tok.en.value" of device "device-1" signed in.
class SignedInServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnv::resetAppFolders();
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        Session::set(QStringLiteral("tok.en.value"), QStringLiteral("device-1"));
    }
    void TearDown() override
    {
        // Requests the test left running end with their replies, under the test's own session,
        // before the connections go (see SignedOutServerTest).
        TestEnv::finishDetached();
        AppConfig::resetOverrides();
        Session::clear();
        ApiService::network().clearConnectionCache();
    }

    FakeServer server;
};

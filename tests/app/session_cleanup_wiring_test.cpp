#include "app/session_cleanup_wiring.h"

#include "app/app_state_wiring.h"
#include "features/cloud_files/audio_player.h"
#include "features/notebooks/note.h"
#include "platform/preferences.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "toolkit/app_state.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

class SessionCleanupWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppStateWiring::declareAll(StartValues{});
        SessionCleanupWiring::install();
    }
};

TEST_F(SessionCleanupWiringTest, LogoutStopsThePlayerThatWasMadeAndMakesNoOtherState)
{
    AudioPlayerProvider &audio = AppState::get<AudioPlayerProvider>();
    audio.setCurrentFile(QStringLiteral("f1"), QStringLiteral("talk.mp3"));

    runTask(SessionCleanupService::wipe(nullptr));

    EXPECT_FALSE(audio.hasCurrentFile());
    EXPECT_EQ(AppState::find<NoteProvider>(), nullptr);
}

TEST_F(SessionCleanupWiringTest, AnotherAccountTakingOverCountsTodayAsActive)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    Preferences::instance().setString(SessionCleanupService::kOwnerKey, QStringLiteral("old"));
    Session::set(TestToken::withPayload(R"({"ugid":"new","device_id":"dev"})"), QStringLiteral("dev"));

    runTask(SessionCleanupService::ensureLocalDataOwner(nullptr));

    const QJsonObject days = QJsonDocument::fromJson(
        Preferences::instance().getString(QStringLiteral("user_activity_streak")).value_or(QString()).toUtf8()).object();
    EXPECT_TRUE(days.value(QStringLiteral("2026-05-04")).toBool());
}

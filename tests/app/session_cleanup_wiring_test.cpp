#include "app/session_cleanup_wiring.h"

#include "app/app_state_wiring.h"
#include "providers/audio_player.h"
#include "providers/note.h"
#include "services/session_cleanup.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/app_state.h"

#include <gtest/gtest.h>

class SessionCleanupWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppState::reset();
        TestEnv::resetAppFolders();
        AppStateWiring::declareAll(StartValues{});
        SessionCleanupWiring::install();
    }
    void TearDown() override
    {
        SessionCleanupService::hooks() = {};
        AppState::reset();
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

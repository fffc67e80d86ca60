// The download dialog's state: the ring's figures, and why a try failed, told in the user's
// words; a dialog opened during another download follows that one.
#include "features/progress/theme_download_dialog_state.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "server/model/themes_part.h"
#include "services/theme_download.h"
#include "support/run_task.h"
#include "support/signed_out_server_test.h"

#include <gtest/gtest.h>

TEST(ThemeDownloadDialogStateTest, TheRingShowsTheCutPercentageAndOneBrightDot)
{
    // The percentage is cut, not rounded: 0.999 shows 99%, so 100% appears only at the end. The
    // bright dot fits the whole tenths modulo three: 0.25 has two tenths and lights dot 2, 0.35
    // has three and returns to dot 0, and 1.0 has ten and lights dot 1.
    const struct {
        double progress;
        const char *percent;
        int brightDot;
    } cases[] = {{0.0, "0%", 0}, {0.099, "9%", 0}, {0.1, "10%", 1}, {0.25, "25%", 2}, {0.35, "35%", 0},
                 {0.999, "99%", 0}, {1.0, "100%", 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(ThemeDownloadDialogState::percentText(c.progress), QString::fromLatin1(c.percent)) << c.progress;
        // Checks all three dots, so a second bright one would fail as well.
        for (int dot = 0; dot < 3; ++dot)
            EXPECT_EQ(ThemeDownloadDialogState::isDotBright(c.progress, dot), dot == c.brightDot) << c.progress << " dot " << dot;
    }
}

class ThemeDownloadDialogStateServerTest : public SignedOutServerTest
{
protected:
    ServerModel model{server};
};

TEST_F(ThemeDownloadDialogStateServerTest, AFailedTrySaysWhyUntilTheNextOneStarts)
{
    // The model serves the packs from this directory. The macro has to expand to a string literal,
    // since QStringLiteral accepts nothing else.
    model.use<ThemesPart>().setRoot(QStringLiteral(TAVORA_THEME_PACKS_DIR));
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    const auto de = lookupAppLocalizations(AppLocale(QStringLiteral("de")));
    ThemeDownloadDialogState state(QStringLiteral("papercraft"));
    int changes = 0;
    QObject::connect(&state, &ThemeDownloadDialogState::changed, [&] { ++changes; });

    // The path names the pack's whole directory, so its files fail together and the try ends with
    // too many missing instead of a few gaps.
    model.failNext("GET", "/themes/papercraft/", ServerModel::Fault::serverError, -1);
    EXPECT_FALSE(runTask(state.getTheme(), 60000));
    EXPECT_EQ(state.failure(), ThemeDownloadDialogState::Failure::tooManyMissing);
    EXPECT_EQ(ThemeDownloadDialogState::failureText(*en, state.failure()),
              QStringLiteral("Download failed - too many missing files"));
    // Compares the two languages instead of fixing the German wording, so a translation may change
    // as long as it differs from the English.
    EXPECT_NE(ThemeDownloadDialogState::failureText(*de, state.failure()),
              ThemeDownloadDialogState::failureText(*en, state.failure()));
    EXPECT_GT(changes, 45) << "the ring follows every file";
    EXPECT_FALSE(state.isDownloading());

    // The faults have to go before the second try, which is expected to fetch the full pack.
    model.clearFaults();
    bool clearedWhenStarted = false;
    // Looks at the failure at the moment the download starts. Checking after the try would not
    // tell clearing at the start from clearing on success. The |= keeps a true result when the
    // later "not downloading" signal arrives.
    QObject::connect(&ThemeDownloadService::instance(), &ThemeDownloadService::isDownloadingChanged, &state,
                     [&](bool downloading) { clearedWhenStarted |= downloading && state.failure() == ThemeDownloadDialogState::Failure::none; });
    EXPECT_TRUE(runTask(state.getTheme(), 60000));
    EXPECT_TRUE(clearedWhenStarted);
    EXPECT_EQ(state.failure(), ThemeDownloadDialogState::Failure::none);
    EXPECT_DOUBLE_EQ(state.progress(), 1.0);
}

TEST_F(ThemeDownloadDialogStateServerTest, ADialogOpenedDuringAnotherDownloadFollowsItAndIsNotFailedByIt)
{
    model.use<ThemesPart>().setRoot(QStringLiteral(TAVORA_THEME_PACKS_DIR));
    auto gate = std::make_shared<FakeServer::Gate>();
    // Holding this one file keeps the anime download running for as long as the test needs. It is
    // answered with 404 in the end.
    server.on("GET", "/themes/anime/anime_option.png", [gate](const FakeServer::Request &) {
        FakeServer::Response held;
        held.status = 404;
        held.heldBy = gate;
        return held;
    });
    auto anime = RunTask::startTask(ThemeDownloadService::downloadTheme(QStringLiteral("anime")));
    // The dialog has to be created while the other download is under way, so wait until its
    // request has reached the server.
    ASSERT_TRUE(server.waitForRequests("GET", "/themes/anime/anime_option.png", 1));

    ThemeDownloadDialogState fantasy(QStringLiteral("fantasy"));
    EXPECT_TRUE(fantasy.isDownloading());
    // The try returns false because another download is running, but that is no failure of this
    // dialog: the reason stays `none`, and no fantasy file is requested.
    EXPECT_FALSE(runTask(fantasy.getTheme()));
    EXPECT_EQ(fantasy.failure(), ThemeDownloadDialogState::Failure::none);
    EXPECT_EQ(server.count("GET", "/themes/fantasy/fantasy_option.png"), 0);

    // Released only after the checks above, which need the first download still in progress.
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(anime, 120000));
    // The dialog's flag follows the shared download, so it falls when anime ends although fantasy
    // never started.
    EXPECT_FALSE(fantasy.isDownloading());
}

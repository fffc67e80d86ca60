// The tiles of the four looks: what each shows for the learner's figures and the look in use,
// and what a tap on it does.
#include "features/progress/ui/theme_selection.h"

#include "platform/preferences.h"
#include "providers/theme.h"
#include "support/recording_toasts.h"
#include "server/model/server_model.h"
#include "shell/shell_install.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "utils/app_state.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test builds its own ThemeSelection on top of this signed-in fixture. The tiles are reached
// by theme name through the helpers below, and the look in use is read from the shared
// ThemeProvider, not from the widget.
class ThemeSelectionTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        ShellInstall::install(StartValues{});
    }

    ServerModel model{server};

    // The search starts at one tile, so the same object name can serve in each of the four. The
    // result is dereferenced unchecked by the callers, so a renamed label crashes the test instead
    // of failing an expectation.
    static QLabel *label(ThemeSelection &selection, const QString &theme, const char *name)
    {
        return selection.tile(theme)->findChild<QLabel *>(QString::fromLatin1(name));
    }
    // The click is delivered before mouseClick returns, which lets the tests check its effect on
    // the next line without waiting.
    static void tap(ThemeSelection &selection, const QString &theme)
    {
        QTest::mouseClick(selection.tile(theme), Qt::LeftButton);
    }
    static QString current() { return AppState::get<ThemeProvider>().currentTheme(); }
};

} // namespace

TEST_F(ThemeSelectionTest, EachTileShowsWhatItsLookNeedsAndWhetherItIsInUse)
{
    // Set explicitly because the table below expects the badge on this tile and on no other.
    runTask(AppState::get<ThemeProvider>().setTheme("default"));
    // 12 stars and 3 days are under both requirements, 1k with 7 days and 10k with 30, so Fantasy
    // and Anime must show theirs in place of UNLOCKED.
    ThemeSelection selection({.stars = 12, .longestStreak = 3}, {});
    selection.resize(400, 600);
    // isVisible() is false for a child of a window that is not shown, so the badge checks need
    // this first.
    selection.show();

    struct Expect {
        const char *theme, *name, *status;
        bool active, offersDownload;
    };
    // Papercraft is the case to note: it is unlocked for these figures, yet its pack is not
    // downloaded, so it shows both the status and the size.
    const Expect phone[] = {
        {"default", "Default", "UNLOCKED", true, false},
        {"papercraft", "Papercraft", "UNLOCKED", false, true},
        {"fantasy", "Fantasy", "1k ⭐ + 7 day streak", false, false},
        {"anime", "Anime", "10k ⭐ + 30 day streak", false, false},
    };
    for (const Expect &e : phone) {
        SCOPED_TRACE(e.theme);
        EXPECT_EQ(label(selection, e.theme, "name")->text(), QString::fromUtf8(e.name));
        EXPECT_EQ(label(selection, e.theme, "status")->text(), QString::fromUtf8(e.status));
        EXPECT_EQ(label(selection, e.theme, "activeBadge")->isVisible(), e.active);
        EXPECT_EQ(label(selection, e.theme, "downloadSize")->isVisible(), e.offersDownload);
    }
    EXPECT_EQ(label(selection, "papercraft", "downloadSize")->text(), QStringLiteral("⤓ ~40 MB"));
    // The extra size line on Papercraft must not make its tile taller than one without it.
    EXPECT_EQ(selection.tile("papercraft")->height() - selection.tile("default")->height(), 0);
    EXPECT_LT(selection.tile("default")->y(), selection.tile("papercraft")->y()) << "one under another";

    // A look in use that the figures do not unlock keeps its badge and its lock.
    runTask(AppState::get<ThemeProvider>().setTheme("anime"));
    EXPECT_TRUE(label(selection, "anime", "activeBadge")->isVisible());
    EXPECT_FALSE(label(selection, "default", "activeBadge")->isVisible());
    EXPECT_EQ(label(selection, "anime", "status")->text(), QStringLiteral("10k ⭐ + 30 day streak"));

    // A tablet lays them two by two and taller.
    const int phoneHeight = selection.tile("default")->height();
    // setInputs takes the whole record, so the stars and the streak are given again along with the
    // two values that change.
    selection.setInputs({.papercraftDownloaded = true, .stars = 12, .longestStreak = 3, .isTablet = true});
    selection.resize(900, 600);
    // Positions and heights are read only after the events of the resize have been handled.
    TestEnv::pump();
    EXPECT_EQ(selection.tile("default")->y(), selection.tile("papercraft")->y());
    EXPECT_LT(selection.tile("papercraft")->y(), selection.tile("fantasy")->y());
    // phoneHeight was taken before the switch, so the difference of 20 compares the two layouts of
    // the same tile.
    EXPECT_EQ(selection.tile("default")->height() - phoneHeight, 20);
    EXPECT_FALSE(label(selection, "papercraft", "downloadSize")->isVisible()) << "the pack is on disk";
}

TEST_F(ThemeSelectionTest, ATapAppliesTheLookAsksForItsPackOrTellsWhatUnlocksIt)
{
    runTask(AppState::get<ThemeProvider>().setTheme("default"));
    QStringList asked;
    // 1000 stars meet the 1k, but 6 days are one short of 7. Fantasy therefore stays locked, which
    // shows that both halves of the requirement count.
    ThemeSelection selection({.stars = 1000, .longestStreak = 6}, [&](QWidget *, const QString &theme) { asked << theme; });
    selection.resize(400, 600);
    selection.show();
    RecordingToasts toasts;

    tap(selection, "fantasy");
    EXPECT_EQ(toasts.texts(), QStringList{"Unlock with 1k ⭐ + 7 day streak"});
    EXPECT_EQ(toasts.shown.value(0).durationMs, 3000);
    EXPECT_EQ(current(), "default");

    tap(selection, "papercraft");
    EXPECT_EQ(asked, QStringList{"papercraft"});
    EXPECT_EQ(current(), "default") << "a download does not apply the look";

    // Only the download flag differs from the first record, so the same tap that asked for the
    // pack now applies the look.
    selection.setInputs({.papercraftDownloaded = true, .stars = 1000, .longestStreak = 6});
    tap(selection, "papercraft");
    EXPECT_EQ(current(), "papercraft");
    EXPECT_EQ(Preferences::instance().getString("selected_theme"), std::optional<QString>("papercraft"));
    EXPECT_TRUE(label(selection, "papercraft", "activeBadge")->isVisible());

    tap(selection, "default");
    EXPECT_EQ(current(), "default");
    // Both counts still stand at 1 from the first two taps: applying an available look neither
    // asks for a pack nor shows a toast.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(toasts.shown.size(), 1);
}

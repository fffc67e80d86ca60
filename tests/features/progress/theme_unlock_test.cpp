// Which looks the learner's stars and longest streak unlock, what a locked tile asks for, and
// what each tile shows and does.
#include "features/progress/theme_unlock.h"

#include "l10n/app_localizations.h"
#include "l10n/app_locale.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<AppLocalizations> english() { return lookupAppLocalizations(AppLocale(QStringLiteral("en"))); }

} // namespace

TEST(ThemeUnlockTest, ALookUnlocksOnlyWhenStarsAndLongestStreakBothReachIt)
{
    struct Case {
        const char *theme;
        int stars;
        int longest;
        bool unlocked;
    };
    // The needs are 10 stars and 3 days for papercraft, 1000 and 7 for fantasy, 10000 and 30 for
    // anime. Each of these looks is tried with one figure just short and the other high enough, so
    // a surplus cannot make up for a lack: 5000 stars with 2 days leave papercraft locked.
    const Case cases[] = {
        {"default", 0, 0, true},
        {"sepia", 0, 0, true},
        {"papercraft", 10, 3, true},
        {"papercraft", 9, 30, false},
        {"papercraft", 5000, 2, false},
        {"fantasy", 999, 30, false},
        {"fantasy", 1000, 6, false},
        {"fantasy", 1000, 7, true},
        {"anime", 10000, 29, false},
        {"anime", 9999, 400, false},
        {"anime", 10000, 30, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThemeUnlock::isUnlocked(c.theme, c.stars, c.longest), c.unlocked)
            << c.theme << " " << c.stars << " stars, " << c.longest << " days";
}

TEST(ThemeUnlockTest, ALockedLookNamesTheStarsAndDaysItNeeds)
{
    // From 1000 on the number is given in thousands with at most one decimal, and a zero decimal
    // is dropped: 10000 is "10k", 12345 is "12.3k". This differs from MedalRules::formatNumber,
    // which writes 1000 as "1.0K".
    const struct {
        int stars;
        const char *text;
    } stars[] = {{0, "0"}, {10, "10"}, {999, "999"}, {1000, "1k"}, {1500, "1.5k"}, {10000, "10k"}, {12345, "12.3k"}};
    for (const auto &s : stars)
        EXPECT_EQ(ThemeUnlock::starsText(s.stars), QString::fromUtf8(s.text)) << s.stars;

    const auto texts = english();
    // The needs appear here as text, so a changed threshold has to be changed here as well as in
    // the table of the test above.
    EXPECT_EQ(ThemeUnlock::unlockText(*texts, "papercraft"), QStringLiteral("10 ⭐ + 3 day streak"));
    EXPECT_EQ(ThemeUnlock::unlockText(*texts, "fantasy"), QStringLiteral("1k ⭐ + 7 day streak"));
    EXPECT_EQ(ThemeUnlock::unlockText(*texts, "anime"), QStringLiteral("10k ⭐ + 30 day streak"));
    EXPECT_EQ(texts->themeUnlockWith(ThemeUnlock::unlockText(*texts, "fantasy")),
              QStringLiteral("Unlock with 1k ⭐ + 7 day streak"));
}

TEST(ThemeUnlockTest, ATileShowsItsStateAndATapDoesWhatTheStateAllows)
{
    using Frame = ThemeTile::Frame;
    using Tap = ThemeTile::Tap;
    struct Case {
        const char *name;
        const char *theme;
        const char *current;
        int stars;
        int longest;
        bool packOnDisk;
        Frame frame;
        Tap tap;
        bool offersDownload;
    };
    // The lock is decided before the pack: fantasy at 999 stars explains its lock even with the
    // pack on disk. Once a look is earned, a missing pack turns the tap into a download, except
    // for the default look, which applies without one. A look in use can be locked too: fantasy
    // with 10 stars and 3 days keeps its mark as current, but a tap explains the lock.
    const Case cases[] = {
        {"the default look in use", "default", "default", 0, 0, false, Frame::currentUnlocked, Tap::apply, false},
        {"the default look not in use", "default", "anime", 0, 0, false, Frame::unlocked, Tap::apply, false},
        {"earned, without its pack", "anime", "default", 10000, 30, false, Frame::unlocked, Tap::download, true},
        {"earned, with its pack", "anime", "default", 10000, 30, true, Frame::unlocked, Tap::apply, false},
        {"locked, pack or not", "fantasy", "default", 999, 30, true, Frame::locked, Tap::explainLock, false},
        {"in use but no longer earned", "fantasy", "fantasy", 10, 3, true, Frame::currentLocked, Tap::explainLock, false},
        {"in use and earned", "papercraft", "papercraft", 10, 3, true, Frame::currentUnlocked, Tap::apply, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ThemeTile tile = ThemeTile::of(c.theme, c.current, c.stars, c.longest, c.packOnDisk);
        EXPECT_EQ(tile.frame, c.frame);
        EXPECT_EQ(tile.tap, c.tap);
        // In the table the offer goes together with Tap::download, so a locked tile does not offer
        // its pack.
        EXPECT_EQ(tile.offersDownload, c.offersDownload);
    }
}

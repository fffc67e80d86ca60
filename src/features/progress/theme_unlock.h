#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <utility>

class AppLocalizations;

// Which of the four looks the learner has earned: the free default one, and papercraft,
// fantasy and anime by the star total and the longest streak at once (the longest, so a
// broken run keeps what it earned). Any other name is free and looks like the default.
namespace ThemeUnlock {

struct Requirements {
    bool unlocked = true; // free, whatever the figures
    int stars = 0;
    int streak = 0; // days of longest streak
};

// "default", "papercraft", "fantasy", "anime": the order the tiles show them in.
const QStringList &themes();
Requirements requirementsOf(const QString &theme);
bool isUnlocked(const QString &theme, int stars, int longestStreak);
// Whether the look draws its art from a downloaded pack.
bool needsPack(const QString &theme);

// The stars a requirement names: "10", then thousands as "1k", "10k", "1.5k".
QString starsText(int stars);
// "1k ⭐ + 7 day streak" in the user's language.
QString unlockText(const AppLocalizations &texts, const QString &theme);
QString displayName(const AppLocalizations &texts, const QString &theme);

// What a tile shows when its picture cannot be loaded.
std::pair<QColor, QColor> gradientColors(const QString &theme);
QString fallbackIcon(const QString &theme);
// The look's preview in the app's own pictures.
QString optionAsset(const QString &theme);

} // namespace ThemeUnlock

// One tile of the theme selection: what it shows and what a tap on it does.
struct ThemeTile {
    enum class Frame { currentUnlocked, currentLocked, unlocked, locked };
    enum class Tap { explainLock, apply, download };

    QString theme;
    bool current = false;
    bool unlocked = false;
    bool offersDownload = false; // unlocked, needs a pack, and the pack is not on disk
    Frame frame = Frame::locked;
    Tap tap = Tap::explainLock;

    static ThemeTile of(const QString &theme, const QString &currentTheme, int stars, int longestStreak, bool packOnDisk);
};

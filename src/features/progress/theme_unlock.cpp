/*
 * Decides which looks are earned and what each one is called, coloured and pictured.
 * requirementsOf() is the one source of the thresholds: isUnlocked(), needsPack() and unlockText()
 * all derive from it. ThemeTile::of() combines those answers with the current theme and the pack's
 * presence into one tile's frame and tap action.
 */
#include "features/progress/theme_unlock.h"

#include "l10n/app_localizations.h"

namespace ThemeUnlock {

const QStringList &themes()
{
    static const QStringList names{QStringLiteral("default"), QStringLiteral("papercraft"), QStringLiteral("fantasy"),
                                   QStringLiteral("anime")};
    return names;
}

Requirements requirementsOf(const QString &theme)
{
    if (theme == QLatin1String("papercraft"))
        return {false, 10, 3};
    if (theme == QLatin1String("fantasy"))
        return {false, 1000, 7};
    if (theme == QLatin1String("anime"))
        return {false, 10000, 30};
    // The default Requirements has unlocked set, which is what makes "default" and unknown names
    // free.
    return {};
}

bool isUnlocked(const QString &theme, int stars, int longestStreak)
{
    const Requirements needed = requirementsOf(theme);
    // Both figures must be reached, and reaching them exactly is enough: fantasy opens at 1000
    // stars with 7 days, but 5000 stars with 6 days stay locked.
    return needed.unlocked || (stars >= needed.stars && longestStreak >= needed.streak);
}

bool needsPack(const QString &theme) { return !requirementsOf(theme).unlocked; }

QString starsText(int stars)
{
    if (stars < 1000)
        return QString::number(stars);
    if (stars % 1000 == 0)
        return QString::number(stars / 1000) + QLatin1Char('k');
    // One decimal, rounded: 1500 gives "1.5k" and 1960 gives "2.0k". Whole thousands were handled
    // above, so 10000 is "10k".
    return QString::number(stars / 1000.0, 'f', 1) + QLatin1Char('k');
}

QString unlockText(const AppLocalizations &texts, const QString &theme)
{
    const Requirements needed = requirementsOf(theme);
    return texts.themeRequirementFormat(starsText(needed.stars), needed.streak);
}

QString displayName(const AppLocalizations &texts, const QString &theme)
{
    if (theme == QLatin1String("papercraft"))
        return texts.themePapercraft();
    if (theme == QLatin1String("fantasy"))
        return texts.themeFantasy();
    if (theme == QLatin1String("anime"))
        return texts.themeAnime();
    return texts.themeDefault();
}

std::pair<QColor, QColor> gradientColors(const QString &theme)
{
    if (theme == QLatin1String("papercraft"))
        return {QColor(0xFF8D6E63), QColor(0xFFBCAAA4)};
    if (theme == QLatin1String("fantasy"))
        return {QColor(0xFF6B46C1), QColor(0xFF9F7DFF)};
    if (theme == QLatin1String("anime"))
        return {QColor(0xFFFF69B4), QColor(0xFF9370DB)};
    return {QColor(0xFF2D2D43), QColor(0xFF1F1339)};
}

QString fallbackIcon(const QString &theme)
{
    if (theme == QLatin1String("papercraft"))
        return QStringLiteral("outlined/auto_awesome");
    if (theme == QLatin1String("fantasy"))
        return QStringLiteral("round/auto_awesome");
    if (theme == QLatin1String("anime"))
        return QStringLiteral("round/stars");
    return QStringLiteral("round/apps");
}

QString optionAsset(const QString &theme)
{
    // Unknown names use the default picture, so the path names only folders of listed themes. The
    // single arg() fills both %1 places.
    const QString name = themes().contains(theme) ? theme : QStringLiteral("default");
    return QStringLiteral(":/assets/images/theme/%1/%1_option.png").arg(name);
}

} // namespace ThemeUnlock

ThemeTile ThemeTile::of(const QString &theme, const QString &currentTheme, int stars, int longestStreak, bool packOnDisk)
{
    ThemeTile tile;
    tile.theme = theme;
    tile.current = theme == currentTheme;
    tile.unlocked = ThemeUnlock::isUnlocked(theme, stars, longestStreak);
    // Worked out apart from the lock, because a locked look may lack its pack too. Fantasy at 1000
    // stars and 7 days without its pack offers the download; at 999 stars the tap explains the
    // lock instead.
    const bool packMissing = ThemeUnlock::needsPack(theme) && !packOnDisk;
    tile.offersDownload = tile.unlocked && packMissing;
    if (tile.current)
        tile.frame = tile.unlocked ? Frame::currentUnlocked : Frame::currentLocked;
    else
        tile.frame = tile.unlocked ? Frame::unlocked : Frame::locked;
    // The lock is tested first, so a missing pack matters only once the look is earned.
    tile.tap = !tile.unlocked ? Tap::explainLock : packMissing ? Tap::download : Tap::apply;
    return tile;
}

/*
 * Turns a deck's main-button level into a mode name and that name into a glow colour, so the names
 * returned by the first step must match those tested in the second. Progress and integers are left
 * to DeckRecord, which keeps one rule for both callers.
 */
#include "features/decks/field_box_theme_utils.h"

#include "features/decks/deck_record.h"

QString FieldBoxThemeUtils::getCurrentThemeMode(const QJsonObject &boxStatus)
{
    const QJsonValue level = boxStatus.value(QStringLiteral("mainButtonLevel"));
    if (level == QLatin1String("Continue"))
        return QStringLiteral("purple");
    if (level == QLatin1String("Study"))
        return QStringLiteral("green");
    if (level == QLatin1String("Start"))
        return QStringLiteral("yellow");
    // "Update", an unknown level and a missing one all end here.
    return QStringLiteral("blue");
}

QColor FieldBoxThemeUtils::getThemeGlowColor(const QString &themeMode, bool isAnime)
{
    if (themeMode == QLatin1String("purple"))
        return QColor::fromRgba(isAnime ? 0xFF9370DB : 0xFF9C27B0);
    if (themeMode == QLatin1String("green"))
        return QColor::fromRgba(isAnime ? 0xFFFF69B4 : 0xFF4CAF50);
    if (themeMode == QLatin1String("yellow"))
        return QColor::fromRgba(isAnime ? 0xFFFFB6C1 : 0xFFFFC107);
    // In the anime set this fallback has the same colour as "purple".
    return QColor::fromRgba(isAnime ? 0xFF9370DB : 0xFF2196F3);
}

double FieldBoxThemeUtils::calculateProgress(const QJsonObject &sections, qint64 totalCards)
{
    return DeckRecord::progress(sections, totalCards);
}

qint64 FieldBoxThemeUtils::safeParseInt(const QJsonValue &value)
{
    return DeckRecord::integer(value);
}

#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The deck screen's small rules: its colour mode from the main-button level, the glow of its
// art, its progress and the lenient integer it reads counts and intervals with.
class FieldBoxThemeUtils
{
public:
    // "purple" (Continue), "green" (Study), "yellow" (Start), else "blue".
    static QString getCurrentThemeMode(const QJsonObject &boxStatus);
    static QColor getThemeGlowColor(const QString &themeMode, bool isAnime);
    static double calculateProgress(const QJsonObject &sections, qint64 totalCards);
    static qint64 safeParseInt(const QJsonValue &value);
};

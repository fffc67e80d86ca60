#pragma once

#include "config/text_style.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <optional>

enum class Brightness { light, dark };

struct ColorScheme {
    Brightness brightness = Brightness::dark;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHighest;
};

enum class TextRole {
    displayLarge, displayMedium, displaySmall,
    headlineLarge, headlineMedium, headlineSmall,
    titleLarge, titleMedium, titleSmall,
    bodyLarge, bodyMedium, bodySmall,
    labelLarge, labelMedium, labelSmall,
};
inline constexpr int kTextRoleCount = 15;

// Component looks. An unset field keeps the toolkit's default.
struct BottomNavigationBarStyle {
    QColor backgroundColor = Qt::transparent;
    double elevation = 0;
    bool showSelectedLabels = true;
    bool showUnselectedLabels = true;
    bool fixedType = true;
    bool enableFeedback = false;
    QColor selectedItemColor;
    QColor unselectedItemColor;
    std::optional<TextStyle> selectedLabelStyle;
    std::optional<TextStyle> unselectedLabelStyle;
};

struct NavigationBarStyle {
    QColor backgroundColor = Qt::transparent;
    QColor shadowColor = Qt::transparent;
    QColor surfaceTintColor = Qt::transparent;
    QColor indicatorColor = Qt::transparent;
    QColor overlayColor = Qt::transparent; // in every state
};

struct AppBarStyle {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    std::optional<TextStyle> titleTextStyle;
};

struct RaisedButtonStyle {
    std::optional<QColor> backgroundColor;
    std::optional<QColor> foregroundColor;
    std::optional<TextStyle> textStyle;
};

// Everything one look consists of, free of widgets; ThemeApplier turns it into the
// application's palette, font and style sheet.
struct ThemeData {
    QString themeName; // the look actually built: "default" for an unknown name
    bool useMaterial3 = true;
    QColor splashColor = Qt::transparent;
    QColor highlightColor = Qt::transparent;
    bool inkSplash = false;
    ColorScheme colorScheme;
    QColor scaffoldBackgroundColor;
    std::optional<QString> fontFamily; // none: the platform's font
    std::array<TextStyle, kTextRoleCount> textTheme;
    BottomNavigationBarStyle bottomNavigationBar;
    NavigationBarStyle navigationBar;
    AppBarStyle appBar;
    RaisedButtonStyle elevatedButton;

    const TextStyle &text(TextRole role) const { return textTheme[static_cast<int>(role)]; }
};

// The four looks: "default", "papercraft", "anime", "fantasy".
class AppThemes
{
public:
    static ThemeData getTheme(const QString &themeName, const QString &languageCode);
    // The right-to-left family for "ar" and "fa", otherwise `family`.
    static std::optional<QString> getFontFamily(const QString &languageCode, const std::optional<QString> &family);

private:
    static ThemeData defaultTheme(const QString &languageCode);
    static ThemeData papercraftTheme(const QString &languageCode);
    static ThemeData animeTheme(const QString &languageCode);
    static ThemeData fantasyTheme(const QString &languageCode);
};

// The papercraft palette, read by entry name by the paper looks of many screens.
namespace PapercraftPalette {

inline const QColor primary{0xFFD9B204};
inline const QColor secondary{0xFF9E9E9E};
inline const QColor accent{0xFFE3CD2A};
inline const QColor success{0xFF4CAF50};
inline const QColor warning{0xFFFFE135};
inline const QColor error{0xFFE57373};
inline const QColor info{0xFF64B5F6};
inline const QColor craft{0xFFFFFDE7};
inline const QColor fold{0xFFBDBDBD};
inline const QColor crease{0xFF757575};
inline const QColor paper1{0xFFFFFFFF};
inline const QColor paper2{0xFFFFFDE7};
inline const QColor paper3{0xFFF5F5F5};
inline const QColor cardboard{0xFFEEEEE2};
inline const QColor kraft{0xFFE0E0E0};
inline const QColor origami1{0xFFFFF9C4};
inline const QColor origami2{0xFFE8F5E8};
inline const QColor origami3{0xFFF5F5F5};
inline const QColor origami4{0xFFFFFDE7};
inline const QColor origami5{0xFFFFFFFF};
inline const QColor shadow{0xFF424242};
inline const QColor light{0xFFFFFFFF};

// The entries in their order, for screens that look one up by its name.
const QList<QPair<QString, QColor>> &entries();
// The entry's colour, or nothing for an unknown name.
std::optional<QColor> color(const QString &entry);

} // namespace PapercraftPalette

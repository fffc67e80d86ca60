/*
 * Turns a theme name and a language code into a filled ThemeData. getTheme picks one of four
 * builders: the default look sets its fields itself, while papercraft, anime and fantasy each fill
 * a ThemedLook and hand it to buildThemed. Both ways go through applyScheme and buildTextTheme,
 * and both resolve families with AppFonts::_pick, which reads the process-wide AppFonts::choice.
 * That choice has to be current before getTheme is called, since a finished ThemeData does not
 * follow later changes. The papercraft palette at the end is a separate table, looked up by entry
 * name.
 */
#include "config/app_themes.h"

#include "config/app_fonts.h"
#include "l10n/app_language.h"
#include "utils/colors.h"

namespace {

// QColor's constructor from a QRgb ignores the alpha byte and makes the colour opaque; fromRgba
// keeps it, so 0x99FFFFFF stays white at 153/255, or 60 %.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

// One row of a look's text theme; colour 0 means the look's common text colour.
struct StyleRow {
    double size;
    int weight;
    QRgb color = 0;
    std::optional<double> letterSpacing = std::nullopt;
};

using TextRows = std::array<StyleRow, kTextRoleCount>;

// Row i becomes the style of the TextRole with value i, because ThemeData::text indexes the array
// by role; rows must therefore follow the enum's order. A table with too few rows still compiles,
// and its missing rows get size and weight 0.
std::array<TextStyle, kTextRoleCount> buildTextTheme(const TextRows &rows, QRgb commonColor,
                                                     const std::optional<QString> &family)
{
    std::array<TextStyle, kTextRoleCount> theme;
    for (int i = 0; i < kTextRoleCount; ++i) {
        const StyleRow &row = rows[i];
        TextStyle &style = theme[i];
        style.fontFamily = family;
        style.fontSize = row.size;
        style.fontWeight = row.weight;
        style.color = argb(row.color ? row.color : commonColor);
        style.letterSpacing = row.letterSpacing;
    }
    return theme;
}

// Without a colour the style's colour stays unset. Button text is built that way, its colour being
// given in elevatedButton.foregroundColor instead.
TextStyle componentText(double size, int weight, std::optional<QRgb> color, const std::optional<QString> &family)
{
    TextStyle style;
    style.fontFamily = family;
    style.fontSize = size;
    style.fontWeight = weight;
    if (color)
        style.color = argb(*color);
    return style;
}

// Size and colour stay unset; the bar's label colours are held in selectedItemColor and
// unselectedItemColor.
TextStyle labelWeight(int weight, const std::optional<QString> &family)
{
    TextStyle style;
    style.fontFamily = family;
    style.fontWeight = weight;
    return style;
}

// The looks fill this by position, and the ten colours share one type, so two swapped values
// compile without a warning. A new field belongs at the end, or every initializer has to change
// with it.
struct SchemeColors {
    Brightness brightness;
    QRgb primary, onPrimary, secondary, onSecondary, error, onError, surface, onSurface, container, scaffold;
};

void applyScheme(ThemeData &theme, const SchemeColors &c)
{
    theme.colorScheme.brightness = c.brightness;
    theme.colorScheme.primary = argb(c.primary);
    theme.colorScheme.onPrimary = argb(c.onPrimary);
    theme.colorScheme.secondary = argb(c.secondary);
    theme.colorScheme.onSecondary = argb(c.onSecondary);
    theme.colorScheme.error = argb(c.error);
    theme.colorScheme.onError = argb(c.onError);
    theme.colorScheme.surface = argb(c.surface);
    theme.colorScheme.onSurface = argb(c.onSurface);
    theme.colorScheme.surfaceContainerHighest = argb(c.container);
    theme.scaffoldBackgroundColor = argb(c.scaffold);
}

// The three themed looks share one shape; only their numbers differ.
struct ThemedLook {
    // Also filled by position: after the text rows come the common text colour, then bar colour
    // and label weight, then background, foreground and weight for the app bar and again for the
    // button.
    QString name;
    QString family;
    SchemeColors scheme;
    TextRows text;
    QRgb textColor;
    QRgb barColor;
    int selectedLabelWeight;
    QRgb appBarBackground, appBarForeground;
    int titleWeight;
    QRgb buttonBackground, buttonForeground;
    int buttonWeight;
};

ThemeData buildThemed(const ThemedLook &look, const QString &languageCode)
{
    ThemeData theme;
    theme.themeName = look.name;
    applyScheme(theme, look.scheme);
    // Only the text theme switches to the right-to-left family. Under the tavora choice, anime in
    // "fa" gets Vazirmatn here and Flower for its components; in "en" both are Flower. This must
    // be set before the text theme is built from it.
    theme.fontFamily = AppThemes::getFontFamily(languageCode, AppFonts::_pick(look.family));
    theme.textTheme = buildTextTheme(look.text, look.textColor, theme.fontFamily);

    // Bars, titles and buttons keep the look's own face, also in right-to-left languages.
    const std::optional<QString> componentFamily = AppFonts::_pick(look.family);
    theme.bottomNavigationBar.selectedItemColor = argb(look.barColor);
    theme.bottomNavigationBar.unselectedItemColor = Colors::atOpacity(argb(look.barColor), 0.6);
    theme.bottomNavigationBar.selectedLabelStyle = labelWeight(look.selectedLabelWeight, componentFamily);
    theme.bottomNavigationBar.unselectedLabelStyle = labelWeight(400, componentFamily);
    theme.appBar.backgroundColor = argb(look.appBarBackground);
    theme.appBar.foregroundColor = argb(look.appBarForeground);
    theme.appBar.titleTextStyle = componentText(24, look.titleWeight, look.appBarForeground, componentFamily);
    theme.elevatedButton.backgroundColor = argb(look.buttonBackground);
    theme.elevatedButton.foregroundColor = argb(look.buttonForeground);
    theme.elevatedButton.textStyle = componentText(16, look.buttonWeight, std::nullopt, componentFamily);
    return theme;
}

} // namespace

// The right-to-left family still follows the user's choice: under the system choice rtl() is
// nullopt, so "ar" gets the platform's font too. The direction comes from the code passed in, not
// from the current language.
std::optional<QString> AppThemes::getFontFamily(const QString &languageCode, const std::optional<QString> &family)
{
    return AppLanguage::isRightToLeft(languageCode) ? AppFonts::rtl() : family;
}

ThemeData AppThemes::getTheme(const QString &themeName, const QString &languageCode)
{
    if (themeName == QLatin1String("fantasy"))
        return fantasyTheme(languageCode);
    if (themeName == QLatin1String("anime"))
        return animeTheme(languageCode);
    if (themeName == QLatin1String("papercraft"))
        return papercraftTheme(languageCode);
    // Names are compared exactly, case included, so "Anime" ends up here as well.
    return defaultTheme(languageCode);
}

ThemeData AppThemes::defaultTheme(const QString &languageCode)
{
    ThemeData theme;
    theme.themeName = QStringLiteral("default");
    applyScheme(theme, {Brightness::dark, 0xFFD8CAFF, 0xFFFFFFFF, 0xFFCA89FF, 0xFFFFFFFF, 0xFFDD01FF, 0xFFFFFFFF,
                        0xFF200F50, 0xFFFFFFFF, 0xFFD2C2FF, 0xFF200F50});
    // getFontFamily would replace LexendDeca for a right-to-left language anyway, but its argument
    // is evaluated first, and _pick registers a bundled family as soon as it is named. Naming
    // Vazirmatn from the start avoids asking for a face this look would not draw with.
    const QString look = AppLanguage::isRightToLeft(languageCode) ? QStringLiteral("Vazirmatn") : QStringLiteral("LexendDeca");
    theme.fontFamily = getFontFamily(languageCode, AppFonts::_pick(look));
    // Rows without a third value take the common white passed below. Only bodySmall (index 11) and
    // labelSmall (index 14) name their own colour.
    const TextRows rows{{
        {32, 700}, {28, 700}, {24, 700},
        {22, 600}, {20, 600}, {18, 600},
        {20, 500}, {16, 500}, {14, 500},
        {16, 400}, {14, 400}, {12, 400, 0xFFD2C2FF},
        {14, 500}, {12, 500}, {11, 500, 0xFFD2C2FF},
    }};
    theme.textTheme = buildTextTheme(rows, 0xFFFFFFFF, theme.fontFamily);
    theme.bottomNavigationBar.selectedItemColor = argb(0xFFFFFFFF);
    theme.bottomNavigationBar.unselectedItemColor = argb(0x99FFFFFF);
    return theme;
}

// The one light look. Each text row names its own colour, so recolouring its text means editing
// the rows, not the common colour after them.
ThemeData AppThemes::papercraftTheme(const QString &languageCode)
{
    const ThemedLook look{
        QStringLiteral("papercraft"), QStringLiteral("Flower"),
        {Brightness::light, 0xFF8D6E63, 0xFFF5F5F5, 0xFFFF8A65, 0xFFF5F5F5, 0xFFE57373, 0xFFF5F5F5,
         0xFFFFF8E1, 0xFF3E2723, 0xFFEFEBE9, 0xFFFFF8E1},
        {{
            {32, 700, 0xFF3E2723, 0.5}, {28, 700, 0xFF3E2723, 0.4}, {24, 600, 0xFF3E2723, 0.3},
            {26, 600, 0xFF5D4037}, {24, 600, 0xFF5D4037}, {22, 600, 0xFF5D4037},
            {22, 500, 0xFF6D4C41}, {18, 500, 0xFF6D4C41}, {16, 500, 0xFF6D4C41},
            {16, 400, 0xFF8D6E63}, {14, 400, 0xFF8D6E63}, {12, 400, 0xFF795548},
            {16, 500, 0xFF6D4C41}, {14, 500, 0xFF6D4C41}, {12, 500, 0xFF795548},
        }},
        0xFF3E2723,
        0xFF8D6E63, 600,
        0xFFFFF8E1, 0xFF3E2723, 600,
        0xFF8D6E63, 0xFFF5F5F5, 600,
    };
    return buildThemed(look, languageCode);
}

// The 0 in the display rows is there to reach the fourth value, the letter spacing: {32, 700, 0,
// 1.0} gives 32 pixels, weight 700, the common 0xFFFFB6C1 and 1 pixel between letters.
ThemeData AppThemes::animeTheme(const QString &languageCode)
{
    const ThemedLook look{
        QStringLiteral("anime"), QStringLiteral("Flower"),
        {Brightness::dark, 0xFFFF69B4, 0xFFFFB6C1, 0xFF9370DB, 0xFFFFB6C1, 0xFFFF1493, 0xFFFFB6C1,
         0xFF1A0A2E, 0xFFFFB6C1, 0xFF2A1A3E, 0xFF1A0A2E},
        {{
            {32, 700, 0, 1.0}, {28, 700, 0, 0.8}, {24, 700, 0, 0.6},
            {26, 700}, {24, 700}, {22, 700},
            {22, 600}, {18, 600}, {16, 600},
            {16, 400}, {14, 400}, {12, 400, 0xFFFF69B4},
            {16, 600}, {14, 600}, {12, 600, 0xFFFF69B4},
        }},
        0xFFFFB6C1,
        0xFFFF69B4, 700,
        0xFF1A0A2E, 0xFFFFB6C1, 700,
        0xFFFF69B4, 0xFFFFB6C1, 700,
    };
    return buildThemed(look, languageCode);
}

// The widest letter spacing of the looks, 2 pixels at size 32. The rows carry it in every
// language; TextStyle::spacedFor is what removes it for text whose letters join.
ThemeData AppThemes::fantasyTheme(const QString &languageCode)
{
    const ThemedLook look{
        QStringLiteral("fantasy"), QStringLiteral("Cinzel"),
        {Brightness::dark, 0xFFDAA520, 0xFFFFE4B5, 0xFF8B6914, 0xFFFFE4B5, 0xFFFF6B6B, 0xFFFFE4B5,
         0xFF1A0F0A, 0xFFFFE4B5, 0xFF2D1F1A, 0xFF1A0F0A},
        {{
            {32, 600, 0, 2.0}, {28, 600, 0, 1.5}, {24, 500, 0, 1.2},
            {26, 600}, {24, 600}, {22, 600},
            {22, 500}, {18, 500}, {16, 500},
            {16, 400}, {14, 400}, {12, 400, 0xFFDAA520},
            {16, 500}, {14, 500}, {12, 500, 0xFFDAA520},
        }},
        0xFFFFE4B5,
        0xFFDAA520, 600,
        0xFF1A0F0A, 0xFFFFE4B5, 600,
        0xFFDAA520, 0xFFFFE4B5, 600,
    };
    return buildThemed(look, languageCode);
}

namespace PapercraftPalette {

// The list is built on the first call and lives until the process ends, so callers may keep the
// reference. A colour added to the namespace is found by name only once it is listed here too.
const QList<QPair<QString, QColor>> &entries()
{
    static const QList<QPair<QString, QColor>> list{
        {QStringLiteral("primary"), primary},     {QStringLiteral("secondary"), secondary},
        {QStringLiteral("accent"), accent},       {QStringLiteral("success"), success},
        {QStringLiteral("warning"), warning},     {QStringLiteral("error"), error},
        {QStringLiteral("info"), info},           {QStringLiteral("craft"), craft},
        {QStringLiteral("fold"), fold},           {QStringLiteral("crease"), crease},
        {QStringLiteral("paper1"), paper1},       {QStringLiteral("paper2"), paper2},
        {QStringLiteral("paper3"), paper3},       {QStringLiteral("cardboard"), cardboard},
        {QStringLiteral("kraft"), kraft},         {QStringLiteral("origami1"), origami1},
        {QStringLiteral("origami2"), origami2},   {QStringLiteral("origami3"), origami3},
        {QStringLiteral("origami4"), origami4},   {QStringLiteral("origami5"), origami5},
        {QStringLiteral("shadow"), shadow},       {QStringLiteral("light"), light},
    };
    return list;
}

// A linear scan with exact, case-sensitive names: "paper2" gives 0xFFFFFDE7, "Paper2" gives
// nothing.
std::optional<QColor> color(const QString &entry)
{
    for (const auto &pair : entries()) {
        if (pair.first == entry)
            return pair.second;
    }
    return std::nullopt;
}

} // namespace PapercraftPalette

/*
 * Turns the theme name in force and the app language into a look, a font and a layout direction. A
 * name goes through of() to a look, and labelFont() takes that look's base family through AppFonts
 * and AppThemes to the final one. screenLook() gathers the same facts into one value, wrapInLook()
 * applies such facts to a widget, and followLook() re-runs a builder on a change. Nothing is
 * cached here, so a look or font that a caller keeps does not follow a later change.
 */
#include "widgets/common/theme_look.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "utils/app_state.h"

#include <QWidget>

namespace ThemeLooks {

ThemeLook of(const QString &themeName)
{
    if (themeName == QLatin1String("papercraft"))
        return ThemeLook::papercraft;
    if (themeName == QLatin1String("anime"))
        return ThemeLook::anime;
    if (themeName == QLatin1String("fantasy"))
        return ThemeLook::fantasy;
    return ThemeLook::standard;
}

QString currentThemeName()
{
    if (!AppState::isDeclared<ThemeProvider>())
        return QStringLiteral("default");
    return AppState::get<ThemeProvider>().currentTheme();
}

ThemeLook current()
{
    return of(currentThemeName());
}

QFont labelFont(ThemeLook look, qreal pixelSize, int weight)
{
    QString family;
    switch (look) {
    case ThemeLook::fantasy:
        family = QStringLiteral("Cinzel");
        break;
    case ThemeLook::anime:
        family = QStringLiteral("Flower");
        break;
    case ThemeLook::papercraft:
        family = AppFonts::_rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LucidaGrande");
        break;
    case ThemeLook::standard:
        family = AppFonts::_rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LexendDeca");
        break;
    }
    QFont font;
    // With no family found, the font keeps the default family and still gets its size and weight.
    if (const auto picked = AppThemes::getFontFamily(LocaleProvider::currentLanguageCode(), AppFonts::_pick(family)))
        font.setFamilies({*picked});
    // QFont rejects pixel sizes of 0 or less, so 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

bool papercraft()
{
    return current() == ThemeLook::papercraft;
}

bool rtl()
{
    return AppFonts::_rtl();
}

Qt::LayoutDirection direction()
{
    return rtl() ? Qt::RightToLeft : Qt::LeftToRight;
}

QFont font(qreal pixelSize, int weight)
{
    // Anime and fantasy fall to the standard family here; their own families come only from
    // calling labelFont() with their look.
    return labelFont(papercraft() ? ThemeLook::papercraft : ThemeLook::standard, pixelSize, weight);
}

ScreenLook screenLook(const std::function<QString(bool paper, const QString &languageCode)> &baseFamily)
{
    // Reads both providers directly, without the "default" fallback of currentThemeName(), so both
    // must be declared before this runs.
    ScreenLook look;
    look.paper = AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft");
    const LocaleProvider &locale = AppState::get<LocaleProvider>();
    look.rtl = locale.isRTL();
    const QString code = locale.languageCode();
    const std::optional<QString> picked = AppFonts::_pick(baseFamily(look.paper, code));
    look.font = AppThemes::getFontFamily(code, picked).value_or(QString());
    return look;
}

void wrapInLook(QWidget *widget, bool rtl, const QString &font)
{
    widget->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    if (!font.isEmpty()) {
        // Starts from the widget's own font so that its size and weight survive the change of
        // family.
        QFont f = widget->font();
        f.setFamilies({font});
        widget->setFont(f);
    }
}

void followLook(QWidget *widget, std::function<void()> rebuild)
{
    // `widget` is the context object, so both connections end with it. Every call adds two more:
    // calling this from inside `rebuild` would multiply the rebuilds.
    QObject::connect(&AppState::get<ThemeProvider>(), &ThemeProvider::changed, widget, rebuild);
    QObject::connect(&AppState::get<LocaleProvider>(), &LocaleProvider::changed, widget, rebuild);
}

} // namespace ThemeLooks

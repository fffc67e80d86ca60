#include "widgets/common/theme_look.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "utils/app_state.h"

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
    if (const auto picked = AppThemes::getFontFamily(LocaleProvider::currentLanguageCode(), AppFonts::_pick(family)))
        font.setFamilies({*picked});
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
    return labelFont(papercraft() ? ThemeLook::papercraft : ThemeLook::standard, pixelSize, weight);
}

} // namespace ThemeLooks

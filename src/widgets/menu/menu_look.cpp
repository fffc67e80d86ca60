#include "widgets/menu/menu_look.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/app_state.h"

namespace MenuStyle {

MenuLook lookOf(const QString &themeName)
{
    if (themeName == QLatin1String("papercraft"))
        return MenuLook::papercraft;
    if (themeName == QLatin1String("anime"))
        return MenuLook::anime;
    if (themeName == QLatin1String("fantasy"))
        return MenuLook::fantasy;
    return MenuLook::standard;
}

QString currentThemeName()
{
    if (!AppState::isDeclared<ThemeProvider>())
        return QStringLiteral("default");
    return AppState::get<ThemeProvider>().currentTheme();
}

bool isRtl()
{
    return AppFonts::_rtl();
}

QFont labelFont(MenuLook look, qreal pixelSize, int weight)
{
    QString family;
    switch (look) {
    case MenuLook::fantasy:
        family = QStringLiteral("Cinzel");
        break;
    case MenuLook::anime:
        family = QStringLiteral("Flower");
        break;
    case MenuLook::papercraft:
        family = AppFonts::_rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LucidaGrande");
        break;
    case MenuLook::standard:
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

} // namespace MenuStyle

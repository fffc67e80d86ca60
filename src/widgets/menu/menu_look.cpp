/*
 * Turns the current theme and language into what a menu needs: a look, a label font, texts and
 * blended colours. The functions read the providers at each call and keep no state of their own,
 * except for the fallback texts that texts() holds between calls.
 */
#include "widgets/menu/menu_look.h"

#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_error.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/app_state.h"
#include "utils/reset_registry.h"

#include <memory>

namespace MenuStyle {

// The match is exact and case-sensitive. Any other name, "default" and the empty one included,
// gives the standard look.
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
    // Lets the menu be used where no theme provider has been declared.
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
    // Without a picked family the font keeps the application's default one; size and weight still
    // apply.
    if (const auto picked = AppThemes::getFontFamily(LocaleProvider::currentLanguageCode(), AppFonts::_pick(family)))
        font.setFamilies({*picked});
    // A pixel size must be positive, so tiny values end at 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The reference may point at the fallback, which is replaced when the language changes and dropped
// on a reset, so callers should fetch it anew rather than keep it.
const AppLocalizations &texts(const QObject *context)
{
    try {
        return AppLocalizations::of(context);
    } catch (const MissingLocalizationsError &) {
        // A bar shown outside any window's scope (a test, a benchmark) still has texts.
        static std::unique_ptr<AppLocalizations> fallback;
        // A static initialiser runs once, so the reset hook is registered a single time however
        // often this path is taken.
        [[maybe_unused]] static const bool reset =
            ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Menu fallback texts"), [] {
                fallback.reset();
            });
        const AppLocale locale(LocaleProvider::currentLanguageCode());
        if (!fallback || fallback->canonicalLocale != locale.languageCode()) {
            try {
                fallback = lookupAppLocalizations(locale);
            } catch (const std::exception &) {
                fallback = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
            }
        }
        return *fallback;
    }
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha already there instead of replacing it: a colour at 0.5 with an opacity of
    // 0.5 ends at 0.25.
    color.setAlphaF(qBound(0.0, color.alphaF() * opacity, 1.0));
    return color;
}

QColor lerp(const QColor &a, const QColor &b, qreal t)
{
    // Clamped, so an overshooting animation cannot push a channel past either colour.
    t = qBound(0.0, t, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace MenuStyle

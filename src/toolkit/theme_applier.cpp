/*
 * Translates a ThemeData into the palette, font and style sheet that Qt widgets inherit, and
 * installs them on the application. palette() settles the colours, with fallbacks where the theme
 * names none; styleSheet() calls it again and takes button, field, tooltip and highlighted-text
 * colours from it, so the two agree. apply() remembers the look in force at its first call,
 * registers a way back to it, then sets all three.
 */
#include "toolkit/theme_applier.h"

#include "utils/colors.h"
#include "utils/reset_registry.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace {

// Alpha is written as a fraction with three decimals and a dot, whatever the locale: 0.45 gives
// 0.450.
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// Relative luminance as WCAG defines it: each channel is made linear before weighting, so the
// result runs from 0 for black to 1 for white. Alpha plays no part.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter goes over the darker, so the order of arguments does not matter: black and white
// give (1 + 0.05) / (0 + 0.05) = 21, equal colours give 1.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Of two candidates, the one that reads better on `background`.
QColor readableOn(const QColor &background, const QColor &preferred, const QColor &other)
{
    // The preferred colour stays at a ratio of 3 or more even if the other would score higher.
    // Below that the better one wins and a tie keeps the preferred: 2.5 against 6 picks the other.
    return contrast(background, preferred) >= 3.0 || contrast(background, preferred) >= contrast(background, other)
               ? preferred
               : other;
}

// Writes only the attributes the style sets, so unset ones stay inherited. Each rule ends in a
// semicolon and a space, which lets the result stand right before a closing brace; a style with
// none of them gives an empty string.
QString fontRules(const TextStyle &style)
{
    QString out;
    if (style.fontFamily)
        out += QStringLiteral("font-family: \"%1\"; ").arg(*style.fontFamily);
    if (style.fontSize)
        out += QStringLiteral("font-size: %1px; ").arg(qRound(*style.fontSize));
    if (style.fontWeight)
        out += QStringLiteral("font-weight: %1; ").arg(*style.fontWeight);
    if (style.color)
        out += QStringLiteral("color: %1; ").arg(css(*style.color));
    return out;
}

} // namespace

QPalette ThemeApplier::palette(const ThemeData &theme)
{
    const ColorScheme &s = theme.colorScheme;
    const bool dark = s.brightness == Brightness::dark;
    // Without a button colour from the theme, a dark scheme takes its surface made 40 percent
    // brighter, a light one surfaceContainerHighest.
    const QColor raisedBg = theme.elevatedButton.backgroundColor.value_or(dark ? s.surface.lighter(140) : s.surfaceContainerHighest);
    const QColor raisedFg = theme.elevatedButton.foregroundColor.value_or(s.primary);
    const QColor field = dark ? s.surface.lighter(130) : s.surfaceContainerHighest;
    const QColor muted = Colors::atOpacity(s.onSurface, 0.45);

    QPalette p;
    // The three groups get the same roles; Disabled differs only in its muted WindowText, Text and
    // ButtonText.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, theme.scaffoldBackgroundColor);
        p.setColor(group, QPalette::WindowText, group == QPalette::Disabled ? muted : s.onSurface);
        p.setColor(group, QPalette::Base, field);
        p.setColor(group, QPalette::AlternateBase, field.darker(110));
        p.setColor(group, QPalette::Text, group == QPalette::Disabled ? muted : s.onSurface);
        p.setColor(group, QPalette::PlaceholderText, muted);
        p.setColor(group, QPalette::Button, raisedBg);
        p.setColor(group, QPalette::ButtonText, group == QPalette::Disabled ? muted : raisedFg);
        p.setColor(group, QPalette::BrightText, s.error);
        p.setColor(group, QPalette::Highlight, s.primary);
        // The scheme's own pairing is kept unless it reads poorly on primary; then surface may
        // take its place.
        p.setColor(group, QPalette::HighlightedText, readableOn(s.primary, s.onPrimary, s.surface));
        p.setColor(group, QPalette::Link, s.primary);
        p.setColor(group, QPalette::LinkVisited, s.secondary);
        p.setColor(group, QPalette::ToolTipBase, s.surfaceContainerHighest);
        p.setColor(group, QPalette::ToolTipText, readableOn(s.surfaceContainerHighest, s.onSurface, s.surface));
        p.setColor(group, QPalette::Light, s.surface.lighter(160));
        p.setColor(group, QPalette::Midlight, s.surface.lighter(130));
        p.setColor(group, QPalette::Mid, s.surface.darker(130));
        p.setColor(group, QPalette::Dark, s.surface.darker(160));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    return p;
}

QFont ThemeApplier::defaultFont(const ThemeData &theme)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    TextStyle body = theme.text(TextRole::bodyMedium);
    // This font becomes the application's default, so spacing left in would spread to the widgets
    // that inherit it.
    body.letterSpacing.reset();
    return body.toFont(font);
}

QString ThemeApplier::styleSheet(const ThemeData &theme)
{
    const ColorScheme &s = theme.colorScheme;
    // A newly built palette reads from its Active group, so the colours taken from p below are the
    // enabled ones.
    const QPalette p = palette(theme);
    QString out;

    // Raised buttons: no splash, only a quiet change on hover and press.
    const QColor bg = p.color(QPalette::Button);
    const QColor fg = p.color(QPalette::ButtonText);
    TextStyle buttonText = theme.elevatedButton.textStyle.value_or(theme.text(TextRole::labelLarge));
    // The text colour is already written from fg; one left in the text style would come later in
    // the same rule and win.
    buttonText.color.reset();
    // The radius of 20 is half the smallest height, 24 plus 8 of padding above and below, which
    // gives round ends.
    out += QStringLiteral("QPushButton:!flat { background-color: %1; color: %2; border: none; border-radius: 20px; "
                          "padding: 8px 24px; min-height: 24px; %3}\n")
               .arg(css(bg), css(fg), fontRules(buttonText));
    out += QStringLiteral("QPushButton:!flat:hover { background-color: %1; }\n").arg(css(bg.lighter(110)));
    // A button pressed with the mouse is hovered too. Both rules weigh the same, so the later one
    // decides and pressed must follow hover.
    out += QStringLiteral("QPushButton:!flat:pressed { background-color: %1; }\n").arg(css(bg.darker(110)));
    const QColor disabledBg = Colors::atOpacity(s.onSurface, 0.12);
    const QColor disabledFg = Colors::atOpacity(s.onSurface, 0.38);
    out += QStringLiteral("QPushButton:!flat:disabled { background-color: %1; color: %2; }\n").arg(css(disabledBg), css(disabledFg));
    out += QStringLiteral("QPushButton[tavoraRole=\"plain\"] { background: transparent; border: none; padding: 4px; }\n");

    // App bar and its title.
    const QColor barBg = theme.appBar.backgroundColor.value_or(theme.scaffoldBackgroundColor);
    const QColor barFg = theme.appBar.foregroundColor.value_or(s.onSurface);
    out += QStringLiteral("[tavoraRole=\"appBar\"] { background-color: %1; color: %2; }\n").arg(css(barBg), css(barFg));
    TextStyle title = theme.appBar.titleTextStyle.value_or(theme.text(TextRole::titleLarge));
    // A colour in the title style wins; otherwise the title follows the bar's foreground.
    if (!title.color)
        title.color = barFg;
    out += QStringLiteral("QLabel[tavoraRole=\"appBarTitle\"] { %1}\n").arg(fontRules(title));

    // Bottom bar: transparent, items coloured by selection.
    const BottomNavigationBarStyle &nav = theme.bottomNavigationBar;
    out += QStringLiteral("[tavoraRole=\"bottomBar\"] { background-color: %1; border: none; }\n").arg(css(nav.backgroundColor));
    TextStyle selected = nav.selectedLabelStyle.value_or(TextStyle{});
    selected.color = nav.selectedItemColor;
    TextStyle unselected = nav.unselectedLabelStyle.value_or(TextStyle{});
    unselected.color = nav.unselectedItemColor;
    // Qt matches property selectors when a widget is polished, so a changed "selected" shows only
    // once the item is polished again.
    out += QStringLiteral("[tavoraRole=\"bottomBarItem\"][selected=\"true\"] { background: transparent; border: none; %1}\n")
               .arg(fontRules(selected));
    out += QStringLiteral("[tavoraRole=\"bottomBarItem\"][selected=\"false\"] { background: transparent; border: none; %1}\n")
               .arg(fontRules(unselected));

    // Inputs, menus, tips and scroll bars in the look's surfaces.
    const QColor field = p.color(QPalette::Base);
    const QColor outline = Colors::atOpacity(s.onSurface, 0.25);
    out += QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox { background-color: %1; color: %2; "
                          "border: 1px solid %3; border-radius: 8px; padding: 4px 8px; selection-background-color: %4; "
                          "selection-color: %5; }\n")
               .arg(css(field), css(s.onSurface), css(outline), css(s.primary), css(p.color(QPalette::HighlightedText)));
    out += QStringLiteral("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: %1; }\n").arg(css(s.primary));
    out += QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 4px; }\n")
               .arg(css(field), css(s.onSurface), css(outline));
    out += QStringLiteral("QMenu::item:selected { background-color: %1; color: %2; border-radius: 4px; }\n")
               .arg(css(s.primary), css(p.color(QPalette::HighlightedText)));
    out += QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; padding: 4px 8px; }\n")
               .arg(css(p.color(QPalette::ToolTipBase)), css(p.color(QPalette::ToolTipText)));
    const QColor handle = Colors::atOpacity(s.onSurface, 0.3);
    // The radius of 4 is half the bar's 8 px, and the 24 px minimum keeps the handle of very long
    // content large enough to grab.
    out += QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }\n"
                          "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }\n"
                          "QScrollBar::handle { background: %1; border-radius: 4px; min-height: 24px; min-width: 24px; }\n"
                          "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page "
                          "{ background: none; border: none; width: 0; height: 0; }\n")
               .arg(css(handle));
    return out;
}

void ThemeApplier::apply(const ThemeData &theme)
{
    // The look the application had before the first one was applied, to go back to.
    static const QPalette startPalette = QApplication::palette();
    // These statics are set on the first call only, so they hold the look from before any theme
    // and the reset is registered once. They must be read ahead of the setters below, or the way
    // back would lead to a theme.
    static const QFont startFont = QApplication::font();
    static const QString startStyleSheet = qApp->styleSheet();
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("ThemeApplier look"), [] {
            qApp->setStyleSheet(startStyleSheet);
            QApplication::setPalette(startPalette);
            QApplication::setFont(startFont);
        });
    QApplication::setPalette(palette(theme));
    QApplication::setFont(defaultFont(theme));
    qApp->setStyleSheet(styleSheet(theme));
}

/*
 * Turns two flags, papercraft and right-to-left, into the colours, font family and sheet frame of
 * the notebooks' widgets. Callers take a value from current() and copy it. A change of theme thus
 * reaches a widget only when it is given a new look.
 */
#include "features/notebooks/ui/note_look.h"

#include "config/app_fonts.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

NoteLook NoteLook::of(bool papercraft, bool rtl)
{
    NoteLook l;
    l.papercraft = papercraft;
    l.rtl = rtl;
    // Right-to-left wins over the theme, so the paper theme's own family is used only in a
    // left-to-right language.
    const QString base = rtl ? QStringLiteral("Vazirmatn") : papercraft ? QStringLiteral("LucidaGrande") : QStringLiteral("LexendDeca");
    l.family = AppFonts::_pick(base).value_or(QString());
    return l;
}

NoteLook NoteLook::current()
{
    return of(ThemeLooks::papercraft(), ThemeLooks::rtl());
}

QColor NoteLook::dimText() const
{
    return papercraft ? Colors::atOpacity(QColor(0xFF5D4E37), 0.6) : Colors::atOpacity(Qt::white, 0.6);
}

QColor NoteLook::blockBorder() const
{
    return papercraft ? Colors::atOpacity(QColor(0xFFBEB5A0), 0.4) : Colors::atOpacity(Qt::white, 0.08);
}

QColor NoteLook::panelText() const
{
    return papercraft ? QColor(0xFF5D4E37) : Colors::atOpacity(Qt::white, 0.7);
}

QFont NoteLook::font(qreal pixelSize, int weight) const
{
    QFont f;
    if (!family.isEmpty())
        f.setFamilies({family});
    // QFont refuses a pixel size of zero or less, hence the floor of 1; 13.5 rounds to 14.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

SheetFrame::Look NoteLook::sheetFrame() const
{
    if (papercraft)
        return {QColor(0xFFFFF8E1), Colors::atOpacity(QColor(0xFF8B6F47), 0.5), QColor(0xFF5D4E37)};
    return {QColor(0xFF0A1628), Colors::atOpacity(Qt::white, 0.1), QColor(Qt::white)};
}

NoteLook NoteLook::forSheets() const
{
    NoteLook l = *this;
    if (!papercraft)
        l.family.clear();
    return l;
}

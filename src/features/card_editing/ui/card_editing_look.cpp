/*
 * Picks the card text's font and the card surface's colour for the theme in force.
 */
#include "features/card_editing/ui/card_editing_look.h"

#include "config/app_fonts.h"

namespace CardEditingLook {

QFont cardFont(qreal pixelSize)
{
    QFont f;
    const std::optional<QString> family = papercraft()
        ? AppFonts::_pick(rtl() ? QStringLiteral("Vazirmatn") : QStringLiteral("LucidaGrande"))
        : AppFonts::card();
    QStringList families;
    if (family)
        families << *family;
    // Added last, the Arabic-script families serve glyphs the first family lacks, and stand alone
    // when no family was found.
    families << AppFonts::cardArabic();
    f.setFamilies(families);
    f.setPixelSize(int(pixelSize));
    return f;
}

QColor cardBackground()
{
    return papercraft() ? QColor(0xFFFFFAF0) : navy;
}

} // namespace CardEditingLook

/*
 * Picks the drive's colours for one of two looks and turns them into fonts and style sheet text.
 */
#include "features/cloud_files/ui/drive_palette.h"

#include "widgets/common/theme_look.h"

DrivePalette DrivePalette::of(bool isPapercraft)
{
    DrivePalette p;
    p.papercraft = isPapercraft;
    if (isPapercraft) {
        p.card = QColor(0xFFFFF8E1);
        p.border = QColor(0x80CD853F);
        p.ink = QColor(0xFF5D4037);
        p.muted = QColor(0xFF8D6E63);
        p.accent = QColor(0xFF795548);
    } else {
        p.card = QColor(0xFF0A1628);
        p.border = QColor(0xFF1E3A5F);
        p.ink = QColor(Qt::white);
        p.muted = QColor(0xB3FFFFFF);
        p.accent = QColor(0xFF6366F1);
    }
    p.danger = QColor(0xFFE53935);
    return p;
}

// A papercraft palette keeps the papercraft font whatever the current theme is; otherwise the
// current theme decides.
QFont DrivePalette::font(qreal pixelSize, int weight) const
{
    return ThemeLooks::labelFont(papercraft ? ThemeLook::papercraft : ThemeLooks::current(), pixelSize, weight);
}

// Style sheets take the alpha as a fraction: 0xFF5D4037 becomes "rgba(93, 64, 55, 1)".
QString DrivePalette::css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

bool driveIsPapercraft()
{
    return ThemeLooks::current() == ThemeLook::papercraft;
}

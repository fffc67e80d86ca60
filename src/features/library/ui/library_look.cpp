/*
 * Turns two stored values, the theme and the reading direction, into the library's colours,
 * gradients and fonts. Most methods choose between a paper value and one value shared by the other
 * themes. current() takes a snapshot, so a widget that keeps its copy doesn't follow a later
 * change of theme or language.
 */
#include "features/library/ui/library_look.h"

#include "l10n/app_language.h"
#include "providers/locale.h"

LibraryLook LibraryLook::current()
{
    LibraryLook l;
    l.look = ThemeLooks::current();
    l.rtl = LocaleProvider::isRtlLanguage(AppLanguage::current());
    return l;
}

QColor LibraryLook::text() const
{
    return paper() ? QColor(0x4E342E) : QColor(0xF8FAFC);
}

QColor LibraryLook::dimText() const
{
    return paper() ? QColor(0x8D6E63) : QColor(0xF8, 0xFA, 0xFC, 150);
}

QColor LibraryLook::accent() const
{
    return paper() ? QColor(0xA1887F) : QColor(0xFF9800);
}

QColor LibraryLook::panel() const
{
    return paper() ? QColor(0xFF, 0xF8, 0xE7, 220) : QColor(255, 255, 255, 26);
}

QColor LibraryLook::border() const
{
    return paper() ? QColor(0xBC, 0xAA, 0xA4) : QColor(255, 255, 255, 46);
}

QLinearGradient LibraryLook::accentGradient(const QRectF &r) const
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, paper() ? QColor(0x8D6E63) : QColor(0x6366F1));
    g.setColorAt(1, paper() ? QColor(0x5D4037) : QColor(0xA855F7));
    return g;
}

QLinearGradient LibraryLook::background(const QRectF &r) const
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (paper()) {
        g.setColorAt(0, QColor(0xFDF8EE));
        g.setColorAt(1, QColor(0xF3E5C8));
    } else {
        g.setColorAt(0, QColor(0x0F172A));
        g.setColorAt(1, QColor(0x1E1B4B));
    }
    return g;
}

// The reading direction is tested first, so `flower` matters just for left-to-right text on paper.
QFont LibraryLook::font(qreal px, int weight, bool flower) const
{
    QString family;
    if (rtl)
        family = QStringLiteral("Vazirmatn");
    else if (paper())
        family = flower ? QStringLiteral("Flower") : QStringLiteral("LucidaGrande");
    else
        family = QStringLiteral("LexendDeca");
    QFont f(family);
    // QFont refuses a pixel size of zero or less; 0.3 would round to 0 and is raised to 1.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor LibraryLook::subjectAccent(int index)
{
    static const QColor colours[] = {QColor(0x00BCD4), QColor(0x9C27B0), QColor(0xFF9800),
                                     QColor(0x2196F3), QColor(0xFF5722), QColor(0xE91E63)};
    // An index outside the table is pulled to its nearest end: -1 gives the first colour, 7 the
    // last.
    return colours[qBound(0, index, 5)];
}

/*
 * Supplies the charts' colours in two fixed sets, one picked by a flag, and settles which colour a
 * series is drawn in. Each set is built anew and returned by value, so a caller may alter its copy
 * freely.
 */
#include "widgets/common/charts/chart_palette.h"

ChartPalette ChartPalette::dark()
{
    ChartPalette p;
    p.text = QColor(255, 255, 255, 200);
    p.faintText = QColor(255, 255, 255, 115);
    p.grid = QColor(255, 255, 255, 31);
    p.track = QColor(255, 255, 255, 26);
    p.tooltipFill = QColor(0xFF1E1B3A);
    p.tooltipText = QColor(Qt::white);
    p.separator = QColor(0, 0, 0, 60);
    p.series = {QColor(0xFF818CF8), QColor(0xFF4ADE80), QColor(0xFFFBBF24), QColor(0xFFF472B6),
                QColor(0xFF38BDF8), QColor(0xFFA78BFA), QColor(0xFFF97316), QColor(0xFF34D399)};
    return p;
}

ChartPalette ChartPalette::papercraft()
{
    ChartPalette p;
    p.text = QColor(0xFF5D4037);
    p.faintText = QColor(0xFF8D6E63);
    p.grid = QColor(0x5D, 0x40, 0x37, 38);
    p.track = QColor(0x5D, 0x40, 0x37, 30);
    p.tooltipFill = QColor(0xFFFFF8E7);
    p.tooltipText = QColor(0xFF4E342E);
    p.separator = QColor(0xFFFFF8E7);
    p.series = {QColor(0xFFD9822B), QColor(0xFF6B8E23), QColor(0xFFC0392B), QColor(0xFF2E86AB),
                QColor(0xFF8E44AD), QColor(0xFFD9B204), QColor(0xFF795548), QColor(0xFF16A085)};
    return p;
}

ChartPalette ChartPalette::of(bool papercraft)
{
    return papercraft ? ChartPalette::papercraft() : dark();
}

QColor ChartPalette::seriesColor(int index, const QColor &given) const
{
    if (given.isValid())
        return given;
    // With no colours the modulo below would divide by zero, so the label colour stands in.
    if (series.isEmpty())
        return text;
    // The remainder of a negative number is negative in C++, so the size is added and the
    // remainder taken again: with 8 colours, 9 gives 1 and -1 gives 7.
    return series.at(((index % series.size()) + series.size()) % series.size());
}

#pragma once

#include <QColor>
#include <QList>

// The colours a chart draws its frame in, for the papercraft look (brown ink on paper) and
// the dark look of every other theme (white ink on dark glass). Series keep their own colours;
// `series` is the order they take when the caller gives none.
struct ChartPalette {
    QColor text;        // axis and value labels
    QColor faintText;   // secondary labels, the centre's second line
    QColor grid;        // grid lines, radar rings and spokes
    QColor track;       // the empty part of a progress ring, bars without value
    QColor tooltipFill;
    QColor tooltipText;
    QColor separator;   // the line between ring slices
    QList<QColor> series;

    static ChartPalette dark();
    static ChartPalette papercraft();
    static ChartPalette of(bool papercraft);

    // The caller's colour when valid, else the palette's for position `index`.
    QColor seriesColor(int index, const QColor &given = QColor()) const;
};

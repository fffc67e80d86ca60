#pragma once

#include <QList>
#include <QLineF>
#include <QSizeF>

class QPainter;

// The ruled lines of the papercraft look, drawn behind card text on study cards and in the
// card editor. Colour, width, spacing and margins are fixed so both places match.
class PaperLinesPainter
{
public:
    static constexpr qreal kSpacing = 28;
    static constexpr qreal kLeft = 56;
    static constexpr qreal kRightMargin = 16;
    static constexpr qreal kWidth = 0.5;

    // One line at every multiple of the spacing strictly above the bottom edge.
    static QList<QLineF> lines(const QSizeF &size);
    void paint(QPainter &painter, const QSizeF &size) const;
};

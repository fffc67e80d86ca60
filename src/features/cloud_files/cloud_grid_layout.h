#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Where the drive's tiles stand: as many columns as tiles of at most 96 pixels fit, stretched
// to fill the width, 8 pixels between columns and 12 between rows, each tile 0.72 as wide as
// tall. Positions are relative to the grid's top-left corner.
struct CloudGridLayout {
    static constexpr double kMaxTileWidth = 96;
    static constexpr double kColumnGap = 8;
    static constexpr double kRowGap = 12;
    static constexpr double kAspect = 0.72;

    int count = 0;
    int columns = 1;
    double tileWidth = 0;
    double tileHeight = 0;

    static CloudGridLayout make(double width, int count);

    QRectF tileRect(int index) const;
    double contentHeight() const;
    // The tile holding the point (left and top edges in, right and bottom out); -1 in a gap.
    int indexAt(QPointF point) const;
    // The tiles the rectangle overlaps by more than an edge, in order.
    QList<int> overlapping(const QRectF &rect) const;
    // The tiles whose rows meet the band from `top` to `bottom`, for painting.
    QList<int> inBand(double top, double bottom) const;
};

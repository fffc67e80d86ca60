/*
 * Computes where equally sized tiles sit in a scrolling grid and which tiles a point, a rectangle
 * or a vertical band meets. The make function fixes columns and tile size from the width, and the
 * other methods derive everything from those values. Indexes run row by row from the top left, in
 * content coordinates.
 */
#include "features/cloud_files/cloud_grid_layout.h"

#include <algorithm>
#include <cmath>

CloudGridLayout CloudGridLayout::make(double width, int count)
{
    CloudGridLayout g;
    g.count = std::max(0, count);
    const double w = std::max(width, 1.0);
    // Rounds up, preferring more, narrower tiles: a maximum of 200 and a gap of 10 give 4 columns
    // at width 640, each (640 - 30) / 4 = 152.5 wide.
    g.columns = std::max(1, int(std::ceil(w / (kMaxTileWidth + kColumnGap))));
    g.tileWidth = std::max(0.0, (w - kColumnGap * (g.columns - 1)) / g.columns);
    g.tileHeight = g.tileWidth / kAspect;
    return g;
}

QRectF CloudGridLayout::tileRect(int index) const
{
    const int row = index / columns;
    const int column = index % columns;
    return QRectF(column * (tileWidth + kColumnGap), row * (tileHeight + kRowGap), tileWidth, tileHeight);
}

double CloudGridLayout::contentHeight() const
{
    if (count == 0)
        return 0;
    // Rounds up: 7 tiles in 3 columns need 3 rows, with 2 gaps between them.
    const int rows = (count + columns - 1) / columns;
    return rows * tileHeight + (rows - 1) * kRowGap;
}

int CloudGridLayout::indexAt(QPointF point) const
{
    if (point.x() < 0 || point.y() < 0 || tileWidth <= 0)
        return -1;
    const int column = int(point.x() / (tileWidth + kColumnGap));
    const int row = int(point.y() / (tileHeight + kRowGap));
    if (column >= columns)
        return -1;
    const int index = row * columns + column;
    if (index >= count)
        return -1;
    // The division counts the gap after a tile as part of its cell, so a point there is rejected
    // here.
    const QRectF r = tileRect(index);
    const bool inside = r.left() <= point.x() && point.x() < r.right() && r.top() <= point.y() && point.y() < r.bottom();
    return inside ? index : -1;
}

QList<int> CloudGridLayout::overlapping(const QRectF &rect) const
{
    QList<int> out;
    if (count == 0 || tileWidth <= 0)
        return out;
    // A rectangle dragged up or left has negative sizes; normalizing makes the edge comparisons
    // valid.
    const QRectF m = rect.normalized();
    const int firstRow = std::max(0, int(std::floor(m.top() / (tileHeight + kRowGap))));
    const int lastRow = std::min((count - 1) / columns, int(std::floor(m.bottom() / (tileHeight + kRowGap))));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index >= count)
                break;
            const QRectF t = tileRect(index);
            if (t.left() < m.right() && t.right() > m.left() && t.top() < m.bottom() && t.bottom() > m.top())
                out.append(index);
        }
    }
    return out;
}

// Returns whole rows: with a step of 100, a band from 150 to 320 covers rows 1 to 3, cut off at
// the last row.
QList<int> CloudGridLayout::inBand(double top, double bottom) const
{
    QList<int> out;
    if (count == 0 || tileHeight <= 0)
        return out;
    const double step = tileHeight + kRowGap;
    const int firstRow = std::max(0, int(std::floor(top / step)));
    const int lastRow = std::min((count - 1) / columns, int(std::floor(bottom / step)));
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < columns && row * columns + column < count; ++column)
            out.append(row * columns + column);
    return out;
}

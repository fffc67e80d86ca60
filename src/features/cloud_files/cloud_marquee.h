#pragma once

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// The drive's rubber band: a primary press on empty space that moves more than 8 pixels draws
// a rectangle that selects the files it overlaps; a short click there clears the selection; a
// secondary press there opens the background menu. Presses on tiles are the tiles' own.
class CloudMarquee
{
public:
    static constexpr double kSlop = 8;

    enum class Step { none, backgroundMenu, marqueeChanged, marqueeEnded, clearSelection };
    using InsideTile = std::function<bool(QPointF)>;

    Step press(QPointF point, Qt::MouseButtons buttons, const InsideTile &insideTile);
    Step move(QPointF point, const InsideTile &insideTile);
    Step release(QPointF point, const InsideTile &insideTile);

    bool isActive() const { return m_start.has_value(); }
    std::optional<QRectF> rect() const;

private:
    std::optional<QPointF> m_down;
    std::optional<QPointF> m_start;
    std::optional<QPointF> m_end;
};

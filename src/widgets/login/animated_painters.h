#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QWidget>

#include <cmath>
#include <functional>
#include <optional>

class QPainter;

// One bounce of a graph: where it starts and ends (fractions of the graph's progress and width)
// and its peak as a fraction of the graph's highest bounce.
struct BounceData {
    double start;
    double end;
    double height;
};

// One bounce graph: a baseline, a dot where each bounce begins, the ball's trail and the ball.
class SingleGraphPainter
{
public:
    SingleGraphPainter(double progress, QList<BounceData> bounces, QColor color, double scale);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const SingleGraphPainter &previous) const;

private:
    void drawBaseline(QPainter &painter, const QSizeF &size, double base) const;
    void drawBounceDots(QPainter &painter, const QSizeF &size, double base) const;
    void drawWavePath(QPainter &painter, const QSizeF &size, double base, double top) const;
    void drawBall(QPainter &painter, const QSizeF &size, double base, double top) const;

    double m_progress;
    QList<BounceData> m_bounces;
    QColor m_color;
    double m_scale;
};

// Three waves that flatten and shrink into a turning pie chart as the morph runs.
class WaveToPiePainter
{
public:
    WaveToPiePainter(double wave, double morph, double rotation, double scale);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const WaveToPiePainter &previous) const;

private:
    void drawWave(QPainter &painter, const QSizeF &size) const;
    void drawPieChart(QPainter &painter, const QSizeF &size) const;

    double m_wave;
    double m_morph;
    double m_rotation;
    double m_scale;
};

// Particles running from four sources into the centre, over faint curved flow lines.
class ParticleFlowPainter
{
public:
    ParticleFlowPainter(double phase, double sources, double scale);
    void paint(QPainter &painter, const QSizeF &size) const;
    bool shouldRepaint(const ParticleFlowPainter &previous) const;

private:
    double m_phase;
    double m_sources;
    double m_scale;
};

// What a painter drew last, kept as a picture. Each frame brings a new painter; it draws again
// only when it says its inputs changed, or the rectangle's size or the screen's pixel ratio did.
// Otherwise the picture is drawn as it is, so a neighbour that moves over it costs no drawing.
// The picture reaches `margin` beyond the rectangle on every side: the painters do not clip.
template <typename Painter>
class PainterLayer
{
public:
    explicit PainterLayer(double margin = 0) : m_margin(std::ceil(margin)) {}

    // This frame's painter for a rectangle of `size`; answers whether the picture changes.
    bool setPainter(const Painter &painter, const QSizeF &size)
    {
        if (m_painter && size == m_size && !painter.shouldRepaint(*m_painter))
            return false;
        m_painter = painter;
        m_size = size;
        m_stale = true;
        return true;
    }
    void setMargin(double margin)
    {
        if (std::ceil(margin) != m_margin) {
            m_margin = std::ceil(margin);
            m_stale = true;
        }
    }
    // The rectangle and its margin, with the rectangle's top-left at the origin.
    QRectF bounds() const { return QRectF(QPointF(), m_size).adjusted(-m_margin, -m_margin, m_margin, m_margin); }
    // Draws the picture with the rectangle's top-left at the painter's origin.
    void paint(QPainter &painter);
    // How many pictures the painters have drawn.
    int drawings() const { return m_drawings; }

private:
    std::optional<Painter> m_painter;
    QSizeF m_size;
    double m_margin;
    QImage m_picture;
    bool m_stale = true;
    int m_drawings = 0;
};

namespace LoginPaint {
// Draws what `draw` paints within `bounds`, blurred with a Gaussian of `sigma`.
void blurred(QPainter &painter, const QRectF &bounds, double sigma, const std::function<void(QPainter &)> &draw);
// A disc of `radius` in `color`, blurred with a Gaussian of `sigma`. The picture of each size is
// made once (its radius to an eighth of a pixel) and placed to the pixel; the colour's opacity
// is laid on when it is drawn.
void blurredDisc(QPainter &painter, const QPointF &centre, double radius, const QColor &color, double sigma);
} // namespace LoginPaint

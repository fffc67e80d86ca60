#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QWidget>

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

// A widget drawn by one of the painters above; a new painter repaints it only when the
// painter says its inputs changed. It never clips what the painter draws.
template <typename Painter>
class PainterArea : public QWidget
{
public:
    explicit PainterArea(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPainter(const Painter &painter)
    {
        const bool repaint = !m_painter || painter.shouldRepaint(*m_painter);
        m_painter = painter;
        if (repaint)
            update();
    }
    const std::optional<Painter> &painter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<Painter> m_painter;
};

namespace LoginPaint {
// Draws what `draw` paints within `bounds`, blurred with a Gaussian of `sigma`.
void blurred(QPainter &painter, const QRectF &bounds, double sigma, const std::function<void(QPainter &)> &draw);
} // namespace LoginPaint

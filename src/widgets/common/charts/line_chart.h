#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// A series of values drawn left to right as a smooth line over a filled area, in every
// language. Its scale, grid, labels and touch tooltip are the caller's choice; a change of the
// values moves the line to its new place over a short animation.
class LineChart : public QWidget
{
    Q_OBJECT
public:
    struct Style {
        QColor line = Qt::white;
        qreal lineWidth = 2;
        qreal smoothness = 0.35; // 0: straight segments
        QColor fillTop = Qt::transparent;
        QColor fillBottom = Qt::transparent;
        int gridDivisions = 0; // horizontal lines across the scale; 0: none
        QColor grid = QColor(255, 255, 255, 30);
        QColor labels = QColor(255, 255, 255, 150);
        int labelPixelSize = 10;
        int animationMs = 150;
    };
    // The text at a grid line's value, at a point's index, or for a touched point.
    using ValueLabel = std::function<QString(double value)>;
    using IndexLabel = std::function<QString(int index)>;

    explicit LineChart(QWidget *parent = nullptr);

    void setStyle(const Style &style);
    // The values, one point each; the vertical scale runs from `minY` to `maxY`.
    void setValues(const QList<double> &values, double minY, double maxY);
    // Left labels at every grid line, the first and the last included; an empty text shows nothing.
    void setLeftLabels(ValueLabel label) { m_left = std::move(label); update(); }
    void setBottomLabels(IndexLabel label) { m_bottom = std::move(label); update(); }
    // Touching the chart shows the nearest point's text.
    void setTooltip(IndexLabel label) { m_tooltip = std::move(label); setMouseTracking(bool(m_tooltip)); }

    const QList<double> &values() const { return m_values; }
    double maxY() const { return m_maxY; }
    // The texts the labels show now, for readers of the chart.
    QStringList leftLabelTexts() const;
    QStringList bottomLabelTexts() const;
    // Where point `index` is drawn once the animation has ended.
    QPointF pointPosition(int index) const;
    QString tooltipText() const { return m_tooltipShown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF plotArea() const;
    QPointF place(int index, double value) const;
    void touch(const QPointF &at);

    Style m_style;
    QList<double> m_values;
    QList<double> m_from;
    double m_minY = 0, m_maxY = 1;
    double m_progress = 1;
    ValueLabel m_left;
    IndexLabel m_bottom;
    IndexLabel m_tooltip;
    int m_touched = -1;
    QString m_tooltipShown;
    QVariantAnimation *m_animation;
};

#pragma once

#include <QColor>
#include <QJsonObject>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <utility>

class AnimationController;

// The deck's cards by level as a pie that turns once when first shown: a slice per non-empty
// section with its share, and a one-second tooltip naming the touched section and its cards.
// Over a subject clip (fantasy, anime) it draws no backdrop of its own.
class PieChartPainter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIntroMs = 800;
    static constexpr int kTooltipMs = 1000;

    PieChartPainter(QJsonObject sections, QString themeMode, bool isFantasy, bool isAnime, int size,
                    QWidget *parent = nullptr);

    // New inputs at each build of the deck body; the highlight stays, the intro does not rerun.
    void setInputs(QJsonObject sections, QString themeMode, bool isFantasy, bool isAnime, int size);

    // The highlighted slice among those shown, -1 for none.
    int touchedIndex() const { return m_touchedIndex; }
    // The slice under a point of the widget, -1 in the hole or outside the ring.
    int sliceAt(QPointF pos) const;
    // The centre of slice `index` halfway along its radius, where a tap lands on it.
    QPointF sliceCentre(int index) const;

    static std::pair<QColor, QColor> gradientColors(const QString &themeMode);
    // The tooltip's title of a section key, "" for any other.
    QString sectionTitle(const QString &key) const;
    // The text of the tooltip of slice `index`.
    QString tooltipText(int index) const;

    QSize sizeHint() const override { return {m_size, m_size}; }

    // Draws the whole chart at `opacity` from one picture of it, kept until the chart changes:
    // over a clip the slices and their strokes fade as one, and a repaint of something above
    // the chart only copies the picture.
    void setPaintOpacity(double opacity);
    double paintOpacity() const { return m_paintOpacity; }
    // How many times the chart was drawn afresh (for the screen's tests).
    int renders() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    qreal holeRadius() const;
    qreal radiusOf(int index) const;
    // Where the first slice starts, in degrees clockwise from 3 o'clock.
    qreal startAngle() const;
    void showTooltip(int index);
    void release();
    void paintChart(QPainter &p);
    // A change to what the chart shows: the kept picture goes.
    void changed();

    QJsonObject m_sections;
    QString m_themeMode;
    bool m_isFantasy;
    bool m_isAnime;
    int m_size;
    int m_touchedIndex = -1;
    AnimationController *m_intro;
    double m_paintOpacity = 1.0;
    QPixmap m_picture;
    int m_renders = 0;
};

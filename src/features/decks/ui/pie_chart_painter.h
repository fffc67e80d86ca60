#pragma once

#include "widgets/common/charts/chart_view.h"
#include "widgets/common/charts/ring_chart.h"

#include <QColor>
#include <QJsonObject>
#include <QPixmap>
#include <QPointF>

#include <utility>

class AnimationController;

// The deck's cards by level as a pie that turns once when first shown: a slice per non-empty
// section with its share, and a one-second tooltip naming the touched section and its cards.
// Over a subject clip (fantasy, anime) it draws no backdrop of its own. The slices are the
// shared ring chart's; the pie adds its backdrop disc and its dark middle.
class PieChartPainter : public ChartView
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
    int touchedIndex() const { return hoveredIndex(); }
    // The slice under a point of the widget, -1 in the hole or outside the ring.
    int sliceAt(QPointF pos) const { return indexAt(pos); }
    // The centre of slice `index` halfway along its radius, where a tap lands on it.
    QPointF sliceCentre(int index) const;

    static std::pair<QColor, QColor> gradientColors(const QString &themeMode);
    // The tooltip's title of a section key, "" for any other.
    QString sectionTitle(const QString &key) const;
    // The text of the tooltip of slice `index`.
    QString tooltipText(int index) const;
    // What the ring chart is given now: the slices, their texts and where the turn has come.
    RingChartSpec ringSpec() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

    // Draws the whole chart at `opacity` from one picture of it, kept until the chart changes:
    // over a clip the slices and their strokes fade as one, and a repaint of something above
    // the chart only copies the picture.
    void setPaintOpacity(double opacity);
    double paintOpacity() const { return m_paintOpacity; }
    // How many times the chart was drawn afresh (for the screen's tests).
    int renders() const { return m_renders; }

protected:
    int indexAt(const QPointF &point) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showTooltip(int index);
    void paintChart(QPainter &p);
    // A change to what the chart shows: the kept picture goes.
    void changed();

    QJsonObject m_sections;
    QString m_themeMode;
    bool m_isFantasy;
    bool m_isAnime;
    int m_size;
    AnimationController *m_intro;
    double m_paintOpacity = 1.0;
    QPixmap m_picture;
    int m_renders = 0;
};

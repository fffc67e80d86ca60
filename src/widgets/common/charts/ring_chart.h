#pragma once

#include "widgets/common/charts/chart_geometry.h"
#include "widgets/common/charts/chart_view.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

struct RingSlice {
    double value = 0;
    QColor color; // the palette's when invalid
    QString label;
};

// A ring (a pie when the hole is 0): slices sized by their share, or, with a `total`, a
// progress ring whose slices fill their share of the total over the palette's track.
struct RingChartSpec {
    QList<RingSlice> slices;
    double holeRatio = 0.6; // the hole's radius over the ring's
    double gapDegrees = 0;
    double startDegrees = 0; // clockwise from twelve o'clock
    std::optional<double> total;
    bool roundCaps = false; // a progress ring's ends
    double hoverGrow = 6;   // how far the slice under the pointer stands out
    QString centreText;
    QString centreSubtext;
    // The hovered slice's label and share take the centre's place.
    bool centreShowsHovered = false;
};

// Rings and pies with a hole and hover. Slices go clockwise in either reading direction, as a
// clock does.
class RingChart : public ChartView
{
    Q_OBJECT
public:
    explicit RingChart(QWidget *parent = nullptr);

    void setSpec(RingChartSpec spec);
    const RingChartSpec &spec() const { return m_spec; }

    struct Layout {
        QPointF centre;
        double outer = 0;
        double inner = 0;
    };
    static Layout layoutOf(const QRectF &area, const RingChartSpec &spec);
    static QList<ChartGeometry::SliceAngles> anglesOf(const RingChartSpec &spec, const QList<double> &values);
    // The hovered slice's share as the centre shows it ("42%").
    static QString shareText(const RingChartSpec &spec, int index);
    static void paint(QPainter &p, const QRectF &area, const RingChartSpec &spec, const ChartPaint &c,
                      const QList<double> &from = {});

protected:
    int indexAt(const QPointF &point) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    RingChartSpec m_spec;
    QList<double> m_from;
};

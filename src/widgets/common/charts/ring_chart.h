#pragma once

#include "widgets/common/charts/chart_geometry.h"
#include "widgets/common/charts/chart_view.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

struct RingSlice {
    double value = 0;
    QColor color; // the palette's when invalid
    QString label;
    // Written across the slice, halfway through its thickness.
    QString inner;
    // Shown beside the slice, outside the ring, while the slice is under the pointer.
    QString badge;
    // A small dot near the slice's rim: the mark of a slice too thin for its text.
    bool marker = false;
};

// The line drawn round each slice instead of the separator between slices.
struct RingOutline {
    QColor color;         // the slice's own colour when invalid
    double opacity = 1;   // over the colour's own
    double width = 1;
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
    // The ring's radius; none fills the area, keeping room for the slice that stands out.
    std::optional<double> outerRadius;
    std::optional<RingOutline> outline;
    QString centreText;
    QString centreSubtext;
    // The hovered slice's label and share take the centre's place.
    bool centreShowsHovered = false;
    // The slices' own texts: the font (the paint's label font when none), the hovered slice's
    // font and the colour (the palette's text when invalid).
    std::optional<QFont> innerFont;
    std::optional<QFont> hoveredInnerFont;
    QColor innerColor;
    // Where a badge's middle stands: this share of the slice's thickness out from the hole.
    double badgeOffset = 1.3;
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
    // The slice under `point` of a ring painted in `area`; the hovered one answers out to its
    // grown edge.
    static int sliceAt(const QRectF &area, const RingChartSpec &spec, const QPointF &point, int hovered = -1);
    // The middle of slice `index`, halfway through its thickness (the centre for none).
    static QPointF sliceMiddle(const QRectF &area, const RingChartSpec &spec, int index, int hovered = -1);
    // The box a hovered slice's badge is painted in; empty when it has none.
    static QRectF badgeRect(const QRectF &area, const RingChartSpec &spec, int index, const QFont &font);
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

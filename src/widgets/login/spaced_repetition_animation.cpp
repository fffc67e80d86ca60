/*
 * Draws three rows, each a label beside a graph, and plays them as a chain: the fade, then the
 * title, then the graphs one after another. graphRect is the root of the geometry; labelRect,
 * rowArea and paintEvent all build on it. A graph's tick refreshes that row's layer and repaints
 * only its area, while a full paint refreshes all three layers and draws the rows that the dirty
 * region touches.
 */
#include "widgets/login/spaced_repetition_animation.h"

#include "toolkit/animation_controller.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace {

// How far a graph's ball and its glow reach past the graph's rectangle.
constexpr double kGraphMargin = 30;

// One row's fixed look. Within a list, each entry's first number equals the second of the entry
// before, so the bounces cover 0 to 1 without a gap, while the third number falls from 1 to 0.15.
struct Graph {
    QColor color;
    QList<BounceData> bounces;
};

// The index is not checked: it must be 0, 1 or 2. The table is built once, on the first call, so
// the returned reference stays valid.
const Graph &graphAt(int i)
{
    static const Graph graphs[] = {
        {QColor(0xFF4CAF50), {{0, 0.2, 1}, {0.2, 0.5, 0.6}, {0.5, 0.85, 0.3}, {0.85, 1, 0.15}}},
        {QColor(0xFFFF9800),
         {{0, 0.12, 1}, {0.12, 0.26, 0.85}, {0.26, 0.42, 0.7}, {0.42, 0.58, 0.55}, {0.58, 0.76, 0.4}, {0.76, 0.9, 0.25}, {0.9, 1, 0.15}}},
        {QColor(0xFF2196F3), {{0, 0.15, 1}, {0.15, 0.35, 0.75}, {0.35, 0.6, 0.5}, {0.6, 0.82, 0.3}, {0.82, 1, 0.15}}},
    };
    return graphs[i];
}

// Turns a row index into its controller's name, 0 into "graph1". The names must match those given
// to make() in the constructor.
QString graphName(int i)
{
    return QStringLiteral("graph%1").arg(i + 1);
}

} // namespace

SpacedRepetitionAnimation::SpacedRepetitionAnimation(int startDelayMs, QString fontFamily, double scale, QWidget *parent)
    : IntroModule(startDelayMs, std::move(fontFamily), scale, parent)
    , m_frame{{}, QStringLiteral("round/auto_awesome"), {}, 6, 20, false}
{
    make(QStringLiteral("fadeIn"), 600, QEasingCurve::OutQuad);
    make(QStringLiteral("title"), 800, QEasingCurve::OutCubic);
    make(QStringLiteral("graph1"), 2500, QEasingCurve::OutCubic);
    make(QStringLiteral("graph2"), 3000, QEasingCurve::OutCubic);
    make(QStringLiteral("graph3"), 2800, QEasingCurve::OutCubic);
    repaintFrameOnTicks(&m_frame);
    for (int i = 0; i < 3; ++i)
        connect(controller(graphName(i)), &AnimationController::valueChanged, this, [this, i] { onGraphTick(i); });
    whenDone(QStringLiteral("fadeIn"), [this] { start(QStringLiteral("title")); });
    // The graphs start 300, 600 and 900 ms after the title is done. With their own durations they
    // end about 2800, 3600 and 3700 ms after it.
    whenDone(QStringLiteral("title"), [this] {
        for (int i = 0; i < 3; ++i)
            after(300 * (i + 1), [this, i] { start(graphName(i)); });
    });
}

void SpacedRepetitionAnimation::begin()
{
    start(QStringLiteral("fadeIn"));
}

void SpacedRepetitionAnimation::setTexts(const QString &title, const QString &subtitle, const QStringList &labels)
{
    m_frame.title = title;
    m_frame.subtitle = subtitle;
    m_labels = labels;
    update();
}

double SpacedRepetitionAnimation::graph(int index) const
{
    return animated(graphName(index));
}

QSize SpacedRepetitionAnimation::sizeHint() const
{
    const double s = m_scale;
    // Three rows of 35 and the two gaps of 12 between them: 129 at scale 1.
    const double content = 3 * 35 * s + 2 * 12 * s;
    return QSize(qRound(300 * s), qRound(m_frame.headerHeight(s) + content));
}

QRectF SpacedRepetitionAnimation::graphRect(int index) const
{
    const double s = m_scale;
    // Label 65, gap 10 and graph 180 make 255 at scale 1. In a width of 300 the row starts at 12.5
    // and its graph at 87.5; mirrored, the graph starts at 32.5 and the label at 222.5.
    const double rowWidth = 65 * s + 10 * s + 180 * s;
    // The row sits 10 towards the label's side of centre.
    const double left = (width() - rowWidth) / 2 + (mirrored() ? 10 * s : -10 * s);
    const double top = m_frame.headerHeight(s) + index * (35 + 12) * s;
    return QRectF(mirrored() ? left : left + 75 * s, top, 180 * s, 35 * s);
}

QRectF SpacedRepetitionAnimation::labelRect(int index) const
{
    const double s = m_scale;
    const QRectF area = graphRect(index);
    const double left = mirrored() ? area.right() + 10 * s : area.left() - 75 * s;
    // Centres the 14 high label on the 35 high graph, 10.5 below its top at scale 1.
    return QRectF(left, area.top() + (35 - 14) * s / 2, 65 * s, 14 * s);
}

SingleGraphPainter SpacedRepetitionAnimation::painterFor(int index) const
{
    const Graph &g = graphAt(index);
    return SingleGraphPainter(graph(index), g.bounces, g.color, m_scale);
}

QRect SpacedRepetitionAnimation::rowArea(int index) const
{
    const QRectF label = labelRect(index);
    // The layer's bounds are relative to the graph, so they are moved to its place in the widget.
    // Both callers set the layer's margin and painter before asking for this area.
    const QRectF graph = m_graphs[index].bounds().translated(graphRect(index).topLeft());
    return (label | graph).toAlignedRect() & rect();
}

void SpacedRepetitionAnimation::onGraphTick(int index)
{
    // Only the row whose graph moved is painted again.
    m_graphs[index].setMargin(kGraphMargin * m_scale);
    if (m_graphs[index].setPainter(painterFor(index), graphRect(index).size()))
        update(rowArea(index));
}

void SpacedRepetitionAnimation::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintFeatureFrame(p, m_frame, event->region());
    const double s = m_scale;
    const bool rtl = mirrored();
    for (int i = 0; i < 3; ++i) {
        const QRectF area = graphRect(i);
        // Refreshed even for a row that is then skipped, because rowArea reads the layer's bounds
        // to decide.
        m_graphs[i].setMargin(kGraphMargin * s);
        m_graphs[i].setPainter(painterFor(i), area.size());
        if (!event->region().intersects(rowArea(i)))
            continue;
        const double value = graph(i);
        const QRectF label = labelRect(i);
        p.save();
        // The graph's progress doubles as the label's opacity, so the two appear together.
        p.setOpacity(p.opacity() * qBound(0.0, value, 1.0));
        QFont f = font(11 * s, 500, 0);
        // value() gives an empty text when fewer than three labels were set.
        const QString text = m_labels.value(i);
        // Shrunk to fit its box.
        const double advance = QFontMetricsF(f).horizontalAdvance(text);
        // Rounding down keeps the text within the box: 11 px text 80 wide in a box of 65 becomes 8
        // px. The floor of 1 is there because a pixel size must be positive.
        if (advance > label.width())
            f.setPixelSize(qMax(1, int(f.pixelSize() * label.width() / advance)));
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 204));
        p.drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), text);
        p.restore();

        p.save();
        p.translate(area.topLeft());
        if (rtl) {
            // Time runs the reading way: the ball sets off from the right.
            p.translate(area.width(), 0);
            // After the move to the right edge, flipping x sends the graph's 0 to the right and
            // its full width to the left.
            p.scale(-1, 1);
        }
        m_graphs[i].paint(p);
        p.restore();
    }
}

/*
 * Turns a parsed diagram into a DiagramScene of placed boxes, lines, labels and frames, measured
 * with the font that is passed in. place picks the routine for the diagram's kind. Graphs are
 * measured here, positioned by the layout engine and then translated back; mind maps go through
 * MindMap::layout in the same way, while sequences and pies are computed here directly. All of
 * them size their text with textSize, so a scene fits only the font it was placed with.
 */
#include "features/notebooks/diagram/diagram_scene.h"

#include "platform/graph_layout_backend.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLineF>

#include <cmath>
#include <numeric>

namespace DiagramLayout {

namespace {

using Shape = FlowGraph::Shape;
using GraphLayoutBackend::Outline;

// Padding on each side of a label, so a text gains 12 in width and 6 in height.
constexpr qreal kLabelPadX = 6;
constexpr qreal kLabelPadY = 3;

// placePie wraps its index with % 9, the length of this table; the two have to change together.
const QColor kPieColors[] = {QColor(0xFF6366F1), QColor(0xFF10B981), QColor(0xFFF59E0B), QColor(0xFFEF4444), QColor(0xFF8B5CF6),
                             QColor(0xFF0EA5E9), QColor(0xFFF97316), QColor(0xFFEC4899), QColor(0xFF14B8A6)};

// Reduces each shape to one of the three outlines the layout engine is given; slanted and rounded
// shapes count as plain boxes.
Outline outlineOf(Shape shape)
{
    switch (shape) {
    case Shape::circle:
    case Shape::doubleCircle:
    case Shape::start:
    case Shape::end:
        return Outline::ellipse;
    case Shape::rhombus:
    case Shape::choice:
        return Outline::diamond;
    default:
        return Outline::box;
    }
}

GraphLayoutBackend::Direction directionOf(FlowGraph::Direction d)
{
    switch (d) {
    case FlowGraph::Direction::topDown: return GraphLayoutBackend::Direction::topDown;
    case FlowGraph::Direction::bottomUp: return GraphLayoutBackend::Direction::bottomUp;
    case FlowGraph::Direction::leftRight: return GraphLayoutBackend::Direction::leftRight;
    case FlowGraph::Direction::rightLeft: return GraphLayoutBackend::Direction::rightLeft;
    }
    return GraphLayoutBackend::Direction::topDown;
}

// An empty text measures -1 by -1, and padding that would reserve an 11 by 5 label for an edge
// that has none. Empty therefore stays empty.
QSizeF padded(const QSizeF &text)
{
    return text.isEmpty() ? QSizeF() : text + QSizeF(2 * kLabelPadX, 2 * kLabelPadY);
}

// The path through the Bézier points the module gave, and where its ends point.
DiagramScene::Line lineThrough(const QList<QPointF> &points)
{
    DiagramScene::Line line;
    // One point makes no line; the empty path is returned and the tips are left unset.
    if (points.size() < 2)
        return line;
    line.path.moveTo(points.first());
    // After the starting point, every three points are two controls and an end: 7 points give two
    // curves. Points left over, such as the second of just two, are joined by straight lines.
    qsizetype i = 1;
    for (; i + 2 < points.size(); i += 3)
        line.path.cubicTo(points[i], points[i + 1], points[i + 2]);
    for (; i < points.size(); ++i)
        line.path.lineTo(points[i]);
    // Each tip is paired with the point its line comes from, which gives an arrow head its
    // direction.
    line.startTip = points.first();
    line.startFrom = points[1];
    line.endTip = points.last();
    line.endFrom = points[points.size() - 2];
    // Control points that sit on their end give no direction: look further in.
    for (qsizetype k = 2; k < points.size() && QLineF(line.startTip, line.startFrom).length() < 0.5; ++k)
        line.startFrom = points[k];
    // The index is signed on purpose: with two points it starts at -1 and the loop does not run.
    for (qsizetype k = points.size() - 3; k >= 0 && QLineF(line.endTip, line.endFrom).length() < 0.5; --k)
        line.endFrom = points[k];
    return line;
}

} // namespace

QSizeF textSize(const QString &text, const QFont &font)
{
    // QSizeF() is -1 by -1, not zero, and callers that add padding carry that along.
    if (text.isEmpty())
        return QSizeF();
    const QFontMetricsF m(font);
    qreal width = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString &l : lines)
        width = qMax(width, m.horizontalAdvance(l));
    // Rounded up so that a fraction of a pixel never makes the box narrower than its text. The
    // height counts every line, blank ones included.
    return QSizeF(std::ceil(width), std::ceil(m.lineSpacing() * lines.size()));
}

// The outer size of a node for its measured text. The state markers and the bar have fixed sizes
// and ignore the text. An unlabelled rect comes out 29 by 19, because empty text measures -1 by
// -1.
QSizeF boxSize(Shape shape, const QSizeF &text)
{
    const qreal w = text.width();
    const qreal h = text.height();
    switch (shape) {
    case Shape::start: return QSizeF(16, 16);
    case Shape::end: return QSizeF(20, 20);
    case Shape::choice: return QSizeF(28, 28);
    case Shape::bar: return QSizeF(70, 8);
    case Shape::circle:
    case Shape::doubleCircle: {
        // The diagonal of the text is the smallest diameter that encloses its corners: a 30 by 40
        // text gives 50, so 64 for a circle and 72 for a double one.
        const qreal d = std::hypot(w, h) + (shape == Shape::doubleCircle ? 22 : 14);
        return QSizeF(d, d);
    }
    case Shape::rhombus: {
        // A diamond narrows towards its tips, so it grows with both measures: a 60 by 20 text
        // gives 100 by 70.
        const qreal side = w + h + 20;
        return QSizeF(side, qMax(h + 20, side * 0.7));
    }
    // The text's height is added to the width here, and for the shapes below and the stadium, so
    // taller text gets more room at the sides.
    case Shape::hexagon: return QSizeF(w + h + 30, h + 20);
    case Shape::parallelogram:
    case Shape::parallelogramAlt:
    case Shape::trapezoid:
    case Shape::trapezoidAlt: return QSizeF(w + h + 30, h + 20);
    case Shape::cylinder: return QSizeF(w + 30, h + 34);
    case Shape::stadium: return QSizeF(w + h + 24, h + 20);
    case Shape::subroutine: return QSizeF(w + 46, h + 20);
    default: return QSizeF(w + 30, h + 20);
    }
}

// Measures everything, lets the engine place it, then builds the scene from the answer. Returns
// nothing when the engine reports failure. The states flag only tightens the gaps.
std::optional<DiagramScene> placeGraph(const FlowGraph &graph, bool states, const QFont &font)
{
    GraphLayoutBackend::Graph request;
    request.direction = directionOf(graph.direction);
    request.nodeGap = states ? 40 : 45;
    request.rankGap = states ? 40 : 45;
    QFont titleFont = font;
    titleFont.setBold(true);
    for (const FlowGraph::Cluster &c : graph.clusters)
        request.clusters.append({c.id, c.parent, padded(textSize(c.title, titleFont))});
    // Kept for the second half: the engine's answer is read for the position only, and the box is
    // rebuilt with the size that was requested.
    QHash<QString, QSizeF> sizes;
    for (const FlowGraph::Node &n : graph.nodes) {
        const QSizeF box = boxSize(n.shape, textSize(n.label, font));
        sizes.insert(n.id, box);
        request.nodes.append({n.id, box, outlineOf(n.shape), n.cluster});
    }
    QFont small = font;
    // Edge labels are two pixels smaller, but at least 9. A font set in points reports a pixel
    // size of -1 and so gets 9.
    small.setPixelSize(qMax(9, font.pixelSize() - 2));
    for (const FlowGraph::Edge &e : graph.edges)
        request.edges.append({e.from, e.to, padded(textSize(e.label, small))});

    const GraphLayoutBackend::Placement placed = GraphLayoutBackend::engine().place(request);
    if (!placed.ok)
        return std::nullopt;
    DiagramScene scene;
    scene.size = placed.size;
    for (const FlowGraph::Cluster &c : graph.clusters) {
        DiagramScene::Frame f;
        f.rect = placed.clusters.value(c.id);
        // Skipped frames leave no entry, so a frame's index does not match its cluster's index.
        if (f.rect.isEmpty())
            continue; // a subgraph with nothing in it
        f.title = c.title;
        // Depth is the number of steps up the parent chain: 0 at the top, 1 inside one cluster. A
        // parent id that matches no cluster still counts as one step and ends the walk.
        for (QString parent = c.parent; !parent.isEmpty(); ++f.depth) {
            const auto up = std::find_if(graph.clusters.begin(), graph.clusters.end(),
                                         [&](const FlowGraph::Cluster &o) { return o.id == parent; });
            parent = up == graph.clusters.end() ? QString() : up->parent;
        }
        scene.frames.append(f);
    }
    for (const FlowGraph::Node &n : graph.nodes) {
        const QSizeF box = sizes.value(n.id);
        // The engine's position is taken as the middle of the node, so half the size is subtracted
        // to get the corner.
        const QPointF centre = placed.nodes.value(n.id);
        scene.boxes.append({QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box), n.shape,
                            DiagramScene::Role::node, n.label, QColor()});
    }
    // Placed edges are matched to the graph's by index, as several edges may join the same two
    // nodes. The requests above must therefore keep the order of graph.edges and leave none out.
    for (qsizetype i = 0; i < graph.edges.size() && i < placed.edges.size(); ++i) {
        const FlowGraph::Edge &e = graph.edges.at(i);
        const GraphLayoutBackend::PlacedEdge &p = placed.edges.at(i);
        // Invisible edges were sent to the engine all the same, so they influence the layout
        // without being drawn.
        if (p.points.size() < 2 || e.line == FlowGraph::Line::invisible)
            continue;
        DiagramScene::Line line = lineThrough(p.points);
        line.style = e.line;
        line.startHead = e.startHead;
        line.endHead = e.endHead;
        scene.lines.append(line);
        if (!e.label.isEmpty() && p.label) {
            // Measured with the same small font and padding as in the request, so the label fills
            // exactly the space reserved for it.
            const QSizeF size = padded(textSize(e.label, small));
            scene.labels.append({QRectF(*p.label - QPointF(size.width() / 2, size.height() / 2), size), e.label, true, false});
        }
    }
    return scene;
}

// --- sequences -----------------------------------------------------------------------------

DiagramScene placeSequence(const SequenceDiagram &s, const QFont &font)
{
    using Item = SequenceDiagram::Item;
    // Works in two passes over the items. The first only widens the gaps between columns until the
    // texts fit, after which the column centres in x are final. The second walks down the page
    // with y as the next free height and places each item there.
    constexpr qreal kGap = 40;
    constexpr qreal kBoxHeight = 40;
    constexpr qreal kMargin = 10;
    DiagramScene scene;
    const qsizetype n = s.participants.size();
    QHash<QString, int> column;
    QList<qreal> widths;
    for (qsizetype i = 0; i < n; ++i) {
        column.insert(s.participants[i].id, int(i));
        // A participant's box is its label plus 30, but at least 80.
        widths << qMax<qreal>(80, textSize(s.participants[i].label, font).width() + 30);
    }
    // The distance between neighbouring columns: their boxes, and every label that must fit
    // between them.
    QList<qreal> spacing(qMax<qsizetype>(0, n - 1), 0);
    // Centre to centre: boxes of 80 and 120 wide stand 40 + 40 + 60 = 140 apart.
    for (qsizetype i = 0; i + 1 < n; ++i)
        spacing[i] = widths[i] / 2 + kGap + widths[i + 1] / 2;
    int number = 0;
    // Each call with autonumbering on takes the next number, so it must be called once per
    // message, in order. The measuring pass keeps its own counter for this reason.
    auto messageText = [&](const Item &item) {
        return s.autonumber ? QString::number(++number) + QStringLiteral(". ") + item.text : item.text;
    };
    {
        int counted = 0;
        for (const Item &item : s.items) {
            if (item.kind != Item::Kind::message && item.kind != Item::Kind::note)
                continue;
            const int a = column.value(item.from);
            const int b = column.value(item.to);
            // Builds the text as messageText will, number included, so that the width measured is
            // the width drawn.
            const QString text = item.kind == Item::Kind::message && s.autonumber
                                     ? QString::number(++counted) + QStringLiteral(". ") + item.text : item.text;
            const qreal need = textSize(text, font).width() + 24;
            // Items on a single column need room beside it: a message to itself or a right-hand
            // note widens the gap after it, a left-hand note the gap before. A note over one
            // column reserves nothing.
            if (a == b) {
                if (a + 1 < n && (item.kind == Item::Kind::message || item.placement == QLatin1String("right of")))
                    spacing[a] = qMax(spacing[a], need + 30);
                else if (a > 0 && item.placement == QLatin1String("left of"))
                    spacing[a - 1] = qMax(spacing[a - 1], need + 30);
                continue;
            }
            const int lo = qMin(a, b);
            const int hi = qMax(a, b);
            qreal have = 0;
            for (int k = lo; k < hi; ++k)
                have += spacing[k];
            // The shortfall is shared equally by the gaps spanned: a text needing 300 across two
            // gaps of 120 adds 30 to each. Gaps only ever grow, so texts handled earlier still
            // fit.
            if (have < need)
                for (int k = lo; k < hi; ++k)
                    spacing[k] += (need - have) / (hi - lo);
        }
    }
    QList<qreal> x(n, 0);
    // The first centre lies half a box in from the margin, so that box starts exactly at kMargin.
    qreal left = kMargin + (n > 0 ? widths[0] / 2 : 0);
    for (qsizetype i = 0; i < n; ++i) {
        x[i] = left;
        if (i < spacing.size())
            left += spacing[i];
    }
    // The right edge so far; the title, notes and block frames may still push it out.
    qreal right = n > 0 ? x[n - 1] + widths[n - 1] / 2 + kMargin : 2 * kMargin;
    qreal y = kMargin;
    if (!s.title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        const QSizeF t = textSize(s.title, bold);
        scene.labels.append({QRectF(QPointF(kMargin, y), t), s.title, false, true});
        right = qMax(right, kMargin + t.width() + kMargin);
        y += t.height() + 10;
    }
    const qreal top = y;
    for (qsizetype i = 0; i < n; ++i)
        scene.boxes.append({QRectF(x[i] - widths[i] / 2, top, widths[i], kBoxHeight), Shape::rect,
                            s.participants[i].actor ? DiagramScene::Role::actor : DiagramScene::Role::participant,
                            s.participants[i].label, QColor()});
    y = top + kBoxHeight + 20;

    // A block not yet closed, with the range of columns its items have used. It holds the frame's
    // index and not a reference, since appending further frames may move them. The starting values
    // mean "no column yet" and give way to the first one touched.
    struct Open {
        qsizetype frame;
        int lo = INT_MAX;
        int hi = -1;
    };
    QList<Open> open;
    // Widens every open block, not just the innermost, because an item lies inside all of them.
    auto touch = [&](int a, int b) {
        for (Open &o : open) {
            o.lo = qMin(o.lo, qMin(a, b));
            o.hi = qMax(o.hi, qMax(a, b));
        }
    };
    const QFontMetricsF metrics(font);
    for (const Item &item : s.items) {
        switch (item.kind) {
        case Item::Kind::message: {
            const int a = column.value(item.from);
            const int b = column.value(item.to);
            touch(a, b);
            const QString text = messageText(item);
            const QSizeF t = textSize(text, font);
            DiagramScene::Line line;
            line.style = item.arrow == SequenceDiagram::Arrow::dotted ? FlowGraph::Line::dotted : FlowGraph::Line::solid;
            // An open head is drawn as an ordinary arrow.
            line.endHead = item.head == SequenceDiagram::Head::cross ? FlowGraph::Head::cross
                           : item.head == SequenceDiagram::Head::none ? FlowGraph::Head::none : FlowGraph::Head::arrow;
            // A message to itself leaves to the right and returns to the same column 24 lower.
            // With its controls 50 out, the curve itself bulges 37.5.
            if (a == b) {
                const qreal lineY = y + t.height() + 4;
                const QPointF from(x[a], lineY);
                const QPointF to(x[a], lineY + 24);
                line.path.moveTo(from);
                line.path.cubicTo(from + QPointF(50, 0), to + QPointF(50, 0), to);
                line.endTip = to;
                // An assumed point right of the tip, so that the head points back at the column.
                line.endFrom = to + QPointF(20, -4);
                scene.labels.append({QRectF(QPointF(x[a] + 8, y), t), text, false, false});
                y = lineY + 24 + 16;
            } else {
                // The text stands above its line: with a height of 16 the line runs at y + 20 and
                // the next item starts at y + 38.
                const qreal lineY = y + t.height() + 4;
                line.path.moveTo(x[a], lineY);
                line.path.lineTo(x[b], lineY);
                line.endTip = QPointF(x[b], lineY);
                line.endFrom = QPointF(x[a], lineY);
                scene.labels.append({QRectF(QPointF((x[a] + x[b] - t.width()) / 2, y), t), text, false, false});
                y = lineY + 18;
            }
            scene.lines.append(line);
            break;
        }
        case Item::Kind::note: {
            const int a = column.value(item.from);
            const int b = column.value(item.to);
            const QSizeF t = textSize(item.text, font) + QSizeF(20, 12);
            QRectF rect;
            if (item.placement == QLatin1String("over")) {
                const qreal lo = qMin(x[a], x[b]);
                const qreal hi = qMax(x[a], x[b]);
                // Reaches 20 past the outer centres, or further if the text needs it: over columns
                // at 100 and 240 the note runs from 80 to 260.
                const qreal w = qMax(t.width(), hi - lo + 40);
                rect = QRectF((lo + hi - w) / 2, y, w, t.height());
            } else if (item.placement == QLatin1String("left of")) {
                rect = QRectF(x[a] - 10 - t.width(), y, t.width(), t.height());
            } else {
                rect = QRectF(x[a] + 10, y, t.width(), t.height());
            }
            touch(a, b);
            scene.boxes.append({rect, Shape::rect, DiagramScene::Role::note, item.text, QColor()});
            right = qMax(right, rect.right() + kMargin);
            y += t.height() + 12;
            break;
        }
        case Item::Kind::blockStart: {
            DiagramScene::Frame f;
            f.kind = item.placement;
            f.title = item.text;
            f.depth = int(open.size());
            // Only the top is known yet; blockEnd fills in the rest. Adding the frame now puts
            // outer blocks ahead of the ones they contain.
            f.rect = QRectF(0, y, 0, 0);
            scene.frames.append(f);
            open.append(Open{scene.frames.size() - 1});
            y += metrics.lineSpacing() + 14;
            break;
        }
        case Item::Kind::blockSection:
            // A section belongs to the innermost open block and is ignored when there is none.
            if (!open.isEmpty()) {
                DiagramScene::Frame &f = scene.frames[open.last().frame];
                f.dividers << y;
                f.dividerTexts << item.text;
                y += metrics.lineSpacing() + 10;
            }
            break;
        case Item::Kind::blockEnd:
            if (!open.isEmpty()) {
                // Taken off the list first, so that what remains are just the enclosing blocks.
                const Open o = open.takeLast();
                DiagramScene::Frame &f = scene.frames[o.frame];
                // A block in which nothing was placed spans all columns.
                const int lo = o.hi < 0 ? 0 : o.lo;
                const int hi = o.hi < 0 ? int(n) - 1 : o.hi;
                // Nested blocks sit inside the ones around them.
                const qreal inset = 8.0 * f.depth;
                // Reaches at least 50 past the column centre, less 8 per nesting level: at depth
                // 1, a column at 100 with an 80 wide box gives 58. value() yields 0 without
                // participants, when hi is -1.
                const qreal l = x.value(lo) - qMax<qreal>(widths.value(lo) / 2, 50) + inset;
                const qreal r = x.value(hi) + qMax<qreal>(widths.value(hi) / 2, 50) - inset;
                f.rect = QRectF(QPointF(qMax<qreal>(kMargin / 2, l), f.rect.top()), QPointF(r, y + 4));
                right = qMax(right, f.rect.right() + kMargin);
                y += 14;
                // The enclosing blocks reach over these columns too.
                for (Open &outer : open) {
                    // Items inside the inner block have already widened these through touch; this
                    // matters for an empty inner block, which passes on the full range it was
                    // given.
                    outer.lo = qMin(outer.lo, lo);
                    outer.hi = qMax(outer.hi, hi);
                }
            }
            break;
        }
    }
    // Lifelines and the lower row of participants have to wait until here, since their height
    // depends on all the items.
    const qreal bottom = y + 6;
    for (qsizetype i = 0; i < n; ++i) {
        DiagramScene::Line life;
        life.lifeline = true;
        life.style = FlowGraph::Line::dotted;
        life.path.moveTo(x[i], top + kBoxHeight);
        life.path.lineTo(x[i], bottom);
        // Prepended so that lifelines come before the message lines in the list; they end up in
        // reverse column order.
        scene.lines.prepend(life);
        scene.boxes.append({QRectF(x[i] - widths[i] / 2, bottom, widths[i], kBoxHeight), Shape::rect,
                            s.participants[i].actor ? DiagramScene::Role::actor : DiagramScene::Role::participant,
                            s.participants[i].label, QColor()});
    }
    scene.size = QSizeF(right, bottom + kBoxHeight + kMargin);
    return scene;
}

// --- pies ----------------------------------------------------------------------------------

DiagramScene placePie(const PieDiagram &pie, const QFont &font)
{
    constexpr qreal kDiameter = 220;
    DiagramScene scene;
    qreal y = 0;
    if (!pie.title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        const QSizeF t = textSize(pie.title, bold);
        scene.labels.append({QRectF(QPointF(0, 0), t), pie.title, false, true});
        y = t.height() + 12;
    }
    const double total = std::accumulate(pie.values.begin(), pie.values.end(), 0.0);
    const QRectF circle(0, y, kDiameter, kDiameter);
    qreal start = 0;
    for (qsizetype i = 0; i < pie.values.size(); ++i) {
        // A total of zero gives empty slices instead of a division by zero. Values of 1 and 3 give
        // 90 and 270 degrees.
        const qreal span = total > 0 ? 360.0 * pie.values[i] / total : 0;
        const qreal share = total > 0 ? 100.0 * pie.values[i] / total : 0;
        // Slices under 18 degrees, which is 5 percent, carry no text. Shares below 10 keep one
        // decimal, so 7.5 stays "7.5%".
        scene.slices.append({circle, start, span, kPieColors[i % 9],
                             span >= 18 ? QString::number(share, 'f', share < 10 ? 1 : 0) + u'%' : QString()});
        start += span;
    }
    // Centres the legend on the circle, counting 22 per entry: 4 labels start 66 below its top.
    // Beyond 10 labels it starts level with the top and runs on downwards.
    qreal ly = y + qMax<qreal>(0, (kDiameter - pie.labels.size() * 22) / 2);
    qreal right = kDiameter;
    for (qsizetype i = 0; i < pie.labels.size(); ++i) {
        QString text = pie.labels[i];
        // Labels and values run in parallel, so values needs an entry for every label here. Up to
        // ten significant digits are shown.
        if (pie.showData)
            text += QStringLiteral(" [") + QString::number(pie.values[i], 'g', 10) + u']';
        const QSizeF t = textSize(text, font);
        // Uses the slice's colour index, which keeps entry and slice alike. The square is centred
        // on its text's height.
        DiagramScene::LegendEntry e{QRectF(kDiameter + 24, ly + (t.height() - 14) / 2, 14, 14), kPieColors[i % 9],
                                    QRectF(QPointF(kDiameter + 46, ly), t), text};
        scene.legend.append(e);
        right = qMax(right, e.textRect.right());
        ly += qMax<qreal>(22, t.height() + 6);
    }
    // The legend may reach below the circle, so the larger of the two sets the height.
    scene.size = QSizeF(right + 4, qMax(y + kDiameter, ly) + 4);
    return scene;
}

// --- mind maps -----------------------------------------------------------------------------

DiagramScene placeMindmap(const MindMapNode &root, const QFont &font)
{
    QFont rootFont = font;
    rootFont.setBold(true);
    // The layout asks back for each node's size; the root is measured in bold and gets more
    // padding.
    const MindMap::Layout laid = MindMap::layout(root, [&](const MindMapNode &n, bool isRoot) {
        return textSize(n.title, isRoot ? rootFont : font) + QSizeF(isRoot ? 40 : 24, isRoot ? 24 : 14);
    });
    // The margins of the map page are the block's padding here.
    const QRectF content = laid.bounds.adjusted(MindMap::kMarginX - 10, MindMap::kMarginY - 10, -MindMap::kMarginX + 10,
                                                -MindMap::kMarginY + 10);
    // Links and boxes are moved by the same shift, which brings the trimmed area to the origin and
    // keeps them joined.
    const QPointF shift = -content.topLeft();
    DiagramScene scene;
    scene.size = content.size();
    for (const QPainterPath &link : laid.links) {
        DiagramScene::Line line;
        line.path = link.translated(shift);
        line.curve = true;
        scene.lines.append(line);
    }
    for (const MindMap::Placed &p : laid.nodes)
        scene.boxes.append({p.rect.translated(shift), p.depth == 0 ? Shape::circle : Shape::round,
                            p.depth == 0 ? DiagramScene::Role::mapRoot : DiagramScene::Role::mapNode, p.node->title,
                            p.node->background});
    return scene;
}

// Returns nothing when the engine cannot place a graph or when a mind map diagram holds no map;
// sequences and pies always give a scene.
std::optional<DiagramScene> place(const Diagram &diagram, const QFont &font)
{
    switch (diagram.kind) {
    case Diagram::Kind::flowchart: return placeGraph(diagram.graph, false, font);
    case Diagram::Kind::state: return placeGraph(diagram.graph, true, font);
    case Diagram::Kind::sequence: return placeSequence(diagram.sequence, font);
    case Diagram::Kind::pie: return placePie(diagram.pie, font);
    case Diagram::Kind::mindmap:
        if (diagram.mindmap)
            return placeMindmap(*diagram.mindmap, font);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace DiagramLayout

/*
 * Turns a markdown outline into a coloured, two-sided tree, and that tree into either node-tree
 * JSON or the geometry of a drawn map; it also keeps the zoom state of such a map. Outline lines
 * first become a flat list of entries that refer to their children by index, and the linked nodes
 * are built from it once the whole hierarchy is known. Layout takes two passes: subtree heights
 * are measured bottom-up, then boxes are placed from the root outwards. The result points into the
 * tree it was given, so that tree must stay alive and unchanged for as long as the layout is used.
 */
#include "features/notebooks/mind_map.h"

#include "utils/ai_markdown.h"
#include "utils/ecma_regex.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

#include <cmath>

namespace MindMap {

namespace {

// Indexed by the position of a root child modulo 8, so the ninth branch takes the first colour
// again. The count in that modulo has to follow the length of this array.
const QColor kBranchColors[] = {QColor(0xFF4A90E2), QColor(0xFF50C878), QColor(0xFFF5A623), QColor(0xFFE74C3C),
                                QColor(0xFF9B59B6), QColor(0xFF1ABC9C), QColor(0xFFE67E22), QColor(0xFF3498DB)};

// A heading as it stands in the flat list. Children are indices rather than pointers because
// appending to the list may move its entries.
struct Entry {
    int level = 1;
    QString title;
    std::optional<QString> note;
    QList<int> children; // indices into the entry list
};

// Copies one entry into its node and recurses. Colour and side are handed down unchanged, so a
// whole branch shares those of its top node. The counter rises before the recursion, so a parent
// is numbered before its children and those before its next sibling.
void finish(MindMapNode &node, const QList<Entry> &entries, int index, const QColor &color, bool right, int &counter)
{
    const Entry &e = entries.at(index);
    node.title = e.title;
    node.note = e.note;
    node.background = color;
    node.right = right;
    for (int child : e.children) {
        MindMapNode made;
        made.id = QStringLiteral("nd%1").arg(++counter);
        finish(made, entries, child, color, right, counter);
        node.children.append(std::move(made));
    }
}

QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb).toUpper();
}

// The root has its own fixed colour and writes "children" even when it has none; any other node
// without children leaves the key out. Title and note are escaped separately, so the markup put
// between them stays markup.
QJsonObject nodeJson(const MindMapNode &n, bool root)
{
    QString topic = htmlEscaped(n.title);
    if (n.showsNote())
        topic += QStringLiteral("<br><small>") + htmlEscaped(*n.note) + QStringLiteral("</small>");
    QJsonObject o{{QStringLiteral("id"), n.id},
                  {QStringLiteral("topic"), topic},
                  {QStringLiteral("background-color"), root ? QStringLiteral("#2C3E50") : hex(n.background)},
                  {QStringLiteral("foreground-color"), QStringLiteral("#fff")}};
    if (root || !n.children.isEmpty()) {
        QJsonArray children;
        for (const MindMapNode &c : n.children) {
            QJsonObject child = nodeJson(c, false);
            // The side is written just for the root's own children; deeper nodes carry it in the
            // tree but not in the JSON.
            if (root)
                child.insert(QStringLiteral("direction"), c.right ? QStringLiteral("right") : QStringLiteral("left"));
            children.append(child);
        }
        o.insert(QStringLiteral("children"), children);
    }
    return o;
}

} // namespace

QString htmlEscaped(const QString &text)
{
    QString out = text;
    // The ampersand goes first: replaced after the others, it would turn the "&lt;" made from "<"
    // into "&amp;lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

std::optional<MindMapNode> fromOutline(const QString &outline)
{
    static const QRegularExpression heading = EcmaRegex::compile(u"^(#{1,6})\\s+(.+)$");
    static const QRegularExpression item = EcmaRegex::compile(u"^\\s*-\\s+(.+)$");
    QList<Entry> entries;
    for (const QString &line : AiMarkdown::jsTrim(outline).split(u'\n')) {
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            // The level is the number of "#" signs, 1 to 6. Items before the first heading are
            // dropped, as there is no entry to hold them, and so are further items once a heading
            // has its note.
            entries.append(Entry{int(m.capturedLength(1)), m.captured(2), std::nullopt, {}});
        } else if (const QRegularExpressionMatch i = item.match(line); i.hasMatch() && !entries.isEmpty()
                                                                       && !entries.last().note) {
            entries.last().note = i.captured(1);
        }
    }
    if (entries.isEmpty())
        return std::nullopt;
    // The root is never popped: a later heading of its level or above still hangs under it.
    QList<int> stack{0};
    for (int i = 1; i < entries.size(); ++i) {
        // The stack holds the path from the root to the last heading. With levels 1, 2, 3, 2 the
        // last heading pops the 3 and the first 2, and hangs under the 1 as a sibling of that
        // first 2.
        while (stack.size() > 1 && entries.at(stack.last()).level >= entries.at(i).level)
            stack.removeLast();
        entries[stack.last()].children.append(i);
        stack.append(i);
    }
    MindMapNode root;
    root.id = QStringLiteral("root");
    root.title = entries.first().title;
    root.note = entries.first().note;
    root.background = kRootColor;
    const QList<int> &firsts = entries.first().children;
    // The odd child goes right: five children make three on the right and two on the left, and a
    // single child is on the right.
    const qsizetype rightCount = (firsts.size() + 1) / 2;
    int counter = 0;
    for (qsizetype i = 0; i < firsts.size(); ++i) {
        MindMapNode child;
        child.id = QStringLiteral("nd%1").arg(++counter);
        finish(child, entries, firsts.at(i), kBranchColors[i % 8], i < rightCount, counter);
        root.children.append(std::move(child));
    }
    return root;
}

QJsonObject toNodeTree(const MindMapNode &root)
{
    return QJsonObject{{QStringLiteral("meta"), QJsonObject{{QStringLiteral("name"), QStringLiteral("mindmap")},
                                                            {QStringLiteral("version"), QStringLiteral("0.2")}}},
                       {QStringLiteral("format"), QStringLiteral("node_tree")},
                       {QStringLiteral("data"), nodeJson(root, true)}};
}

std::optional<QJsonObject> markdownToJsMind(const QString &outline)
{
    const std::optional<MindMapNode> root = fromOutline(outline);
    if (!root)
        return std::nullopt;
    return toNodeTree(*root);
}

namespace {

struct Sizes {
    QHash<const MindMapNode *, QSizeF> box;
    QHash<const MindMapNode *, qreal> block; // the height of the node's subtree
};

// Returns the height a subtree needs: the larger of its own box and its children stacked with
// gaps. For the root it stops at the box, since the root's children are split over two sides and
// layout measures them one by one.
qreal measureTree(const MindMapNode &n, bool root, const Measure &measure, Sizes &sizes)
{
    const QSizeF own = measure(n, root);
    sizes.box.insert(&n, own);
    qreal children = 0;
    if (!root) {
        for (const MindMapNode &c : n.children)
            children += measureTree(c, false, measure, sizes);
        children += kSiblingGap * qMax<qsizetype>(0, n.children.size() - 1);
    }
    const qreal block = qMax(own.height(), children);
    sizes.block.insert(&n, block);
    return block;
}

QPainterPath link(const QRectF &from, const QRectF &to, bool right)
{
    const QPointF a(right ? from.right() : from.left(), from.center().y());
    const QPointF b(right ? to.left() : to.right(), to.center().y());
    // Half the horizontal distance, negative on the left side, so one formula serves both. From x
    // 50 to x 110 both control points lie at x 80, and the curve leaves and arrives horizontally.
    const qreal bend = (b.x() - a.x()) * 0.5;
    QPainterPath path(a);
    path.cubicTo(QPointF(a.x() + bend, a.y()), QPointF(b.x() - bend, b.y()), b);
    return path;
}

// Stacks the children downwards from `top`, each box centred in the height of its own subtree.
// Needs sizes that measureTree has already filled for these very node objects, as they are looked
// up by address.
void placeChildren(const MindMapNode &parent, const QRectF &parentRect, int depth, bool right, qreal top,
                   const Sizes &sizes, Layout &out)
{
    qreal y = top;
    for (const MindMapNode &c : parent.children) {
        const QSizeF box = sizes.box.value(&c);
        const qreal block = sizes.block.value(&c);
        const qreal x = right ? parentRect.right() + kLevelGap : parentRect.left() - kLevelGap - box.width();
        const QRectF rect(QPointF(x, y + (block - box.height()) / 2), box);
        out.nodes.append(Placed{&c, rect, depth});
        out.links.append(link(parentRect, rect, right));
        qreal childrenHeight = kSiblingGap * qMax<qsizetype>(0, c.children.size() - 1);
        for (const MindMapNode &g : c.children)
            childrenHeight += sizes.block.value(&g);
        // A box taller than its stacked children leaves room over, which is split evenly above and
        // below them: a block of 100 with children of 60 starts them 20 lower.
        placeChildren(c, rect, depth + 1, right, y + (block - childrenHeight) / 2, sizes, out);
        y += block + kSiblingGap;
    }
}

} // namespace

Layout layout(const MindMapNode &root, const Measure &measure)
{
    Sizes sizes;
    measureTree(root, true, measure, sizes);
    qreal rightHeight = 0;
    qreal leftHeight = 0;
    for (const MindMapNode &c : root.children) {
        const qreal block = measureTree(c, false, measure, sizes);
        qreal &side = c.right ? rightHeight : leftHeight;
        // A gap is added only once the side has some height. Blocks of 40 and 60 make 120, so that
        // side starts at y -60 and its second block at y 0.
        side += (side > 0 ? kSiblingGap : 0) + block;
    }
    Layout out;
    const QSizeF rootBox = sizes.box.value(&root);
    const QRectF rootRect(QPointF(-rootBox.width() / 2, -rootBox.height() / 2), rootBox);
    out.nodes.append(Placed{&root, rootRect, 0});
    // Each side as a parent of its own half of the children, centred on the root.
    for (const bool right : {true, false}) {
        qreal y = -(right ? rightHeight : leftHeight) / 2;
        for (const MindMapNode &c : root.children) {
            if (c.right != right)
                continue;
            const QSizeF box = sizes.box.value(&c);
            const qreal block = sizes.block.value(&c);
            const qreal x = right ? rootRect.right() + kLevelGap : rootRect.left() - kLevelGap - box.width();
            const QRectF rect(QPointF(x, y + (block - box.height()) / 2), box);
            out.nodes.append(Placed{&c, rect, 1});
            out.links.append(link(rootRect, rect, right));
            qreal childrenHeight = kSiblingGap * qMax<qsizetype>(0, c.children.size() - 1);
            for (const MindMapNode &g : c.children)
                childrenHeight += sizes.block.value(&g);
            placeChildren(c, rect, 2, right, y + (block - childrenHeight) / 2, sizes, out);
            y += block + kSiblingGap;
        }
    }
    // Links need no share in the bounds: each curve stays between the facing edges and the centres
    // of two boxes that are counted.
    QRectF bounds;
    for (const Placed &p : std::as_const(out.nodes))
        bounds = bounds.isNull() ? p.rect : bounds.united(p.rect);
    out.bounds = bounds.adjusted(-kMarginX, -kMarginY, kMarginX, kMarginY);
    return out;
}

} // namespace MindMap

int MindMapZoom::percent() const
{
    // Rounded, not cut off: 1.15 times 100 falls just under 115 in binary floating point and would
    // otherwise show as 114.
    return int(std::lround(m_zoom * 100));
}

int MindMapZoom::zoomIn()
{
    setZoom(m_zoom + kStep);
    return percent();
}

int MindMapZoom::zoomOut()
{
    setZoom(m_zoom - kStep);
    return percent();
}

int MindMapZoom::resetZoom()
{
    m_zoom = 1.0;
    return percent();
}

bool MindMapZoom::setZoom(double zoom)
{
    // A step past a limit stops at it, as a step back from it comes back the same way.
    const double next = std::clamp(zoom, kMin, kMax);
    // A request at a limit, or one that differs by rounding noise, counts as no change.
    if (std::abs(next - m_zoom) < 1e-9)
        return false;
    m_zoom = next;
    return true;
}

bool MindMapZoom::lockedWheel(double deltaY, bool modifierHeld)
{
    if (!modifierHeld)
        return false;
    // Turning the wheel the other way drops what was gathered, so the new direction starts from
    // zero.
    if ((deltaY < 0) != (m_wheel < 0) && m_wheel != 0)
        m_wheel = 0;
    m_wheel += deltaY;
    // Deltas of 30 and 15 reach 45 and zoom out once; the 5 left over is dropped. One large delta
    // also makes a single step.
    if (std::abs(m_wheel) >= kWheelStep) {
        if (m_wheel >= 0)
            zoomOut();
        else
            zoomIn();
        m_wheel = 0;
    }
    return true;
}

void MindMapZoom::pinchStarted()
{
    // Scales are relative to the start of the gesture, so a new one must not be compared with
    // where the last one ended.
    m_lastPinch = 1.0;
}

void MindMapZoom::lockedPinch(double scale)
{
    if (m_lastPinch <= 0 || scale <= 0)
        return;
    // Compares with the scale at the last step, not the last event. Scales of 1.1, 1.2 and 1.3
    // zoom in once, at 1.2, as 1.3 is only about 1.08 times that.
    const double q = scale / m_lastPinch;
    if (q >= kPinchStep) {
        m_lastPinch = scale;
        zoomIn();
    } else if (q <= 1.0 / kPinchStep) {
        m_lastPinch = scale;
        zoomOut();
    }
}

bool MindMapZoom::setInteractive(bool interactive)
{
    if (interactive == m_interactive)
        return false;
    m_interactive = interactive;
    return true;
}

int MindMapZoom::mapHeight(int windowHeight)
{
    // A window of 1000 gives 724; one of 600 would give 412 and gets the minimum of 420.
    return qMax(420, int(std::floor(windowHeight * 0.78 - 56)));
}

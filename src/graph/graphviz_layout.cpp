// The graph layout module: Graphviz's dot places the boxes and lines the app measured. Graphs
// are built through Graphviz's own calls, never as DOT text, so nothing in a diagram's source
// can reach Graphviz's language. Only the dot layout is loaded; no plugin of Graphviz's
// configuration (renderers, text layout) is read.
#include "platform/graph_layout_backend.h"

#include <graphviz/gvc.h>

#include <QByteArray>
#include <QHash>

#include <cmath>
#include <mutex>

extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
}

namespace {

using namespace GraphLayoutBackend;

// The entry with null pointers ends the list; Graphviz reads up to it.
const lt_symlist_t kPlugins[] = {
    {"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
    {nullptr, nullptr},
};

constexpr double kPointsPerInch = 72.0;

// Graphviz's functions take char * even for strings they only read, so this cast is meant for such
// arguments alone.
char *text(const char *s)
{
    return const_cast<char *>(s);
}

// Converts pixels to the inches Graphviz expects for sizes and gaps, at one pixel per point: 144
// px becomes "2.0000". Results come back in points and so need no scaling. The lower bound keeps
// zero and negative sizes from reaching Graphviz.
QByteArray inches(qreal px)
{
    return QByteArray::number(qMax<qreal>(0.01, px) / kPointsPerInch, 'f', 4);
}

// A label Graphviz reserves exactly `size` for: an empty table of that size.
void setLabelBox(Agraph_t *g, void *object, Agsym_t *label, const QSizeF &size)
{
    // Sizes are rounded up to whole points, at least 1, so the reserved space is not smaller than
    // the measured label: 120.3 by 18 becomes 121 by 18.
    const QByteArray html = QByteArrayLiteral("<TABLE FIXEDSIZE=\"TRUE\" BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"0\" "
                                              "CELLPADDING=\"0\" WIDTH=\"")
                            + QByteArray::number(qMax(1, int(std::ceil(size.width())))) + "\" HEIGHT=\""
                            + QByteArray::number(qMax(1, int(std::ceil(size.height())))) + "\"><TR><TD></TD></TR></TABLE>";
    // The string must be created as an HTML string, or Graphviz would treat the markup as literal
    // label text. The attribute keeps its own reference, so the one taken here is released.
    char *value = agstrdup_html(g, const_cast<char *>(html.constData()));
    agxset(object, label, value);
    agstrfree(g, value);
}

class Graphviz : public Engine
{
public:
    Placement place(const Graph &graph) override
    {
        // Graphviz keeps global state and is not thread-safe, so one layout runs at a time. The
        // lock also covers the creation of the context, which later calls reuse.
        std::lock_guard lock(m_mutex);
        // The 0 turns off demand loading, leaving the built-in list as the only source of plugins.
        if (!m_gvc)
            m_gvc = gvContextPlugins(kPlugins, 0);
        Placement out;
        if (!m_gvc || graph.nodes.isEmpty())
            return out;
        Agraph_t *g = agopen(text("g"), Agdirected, nullptr);
        const char *rankdir = graph.direction == Direction::leftRight ? "LR"
                              : graph.direction == Direction::rightLeft ? "RL"
                              : graph.direction == Direction::bottomUp ? "BT" : "TB";
        agattr(g, AGRAPH, text("rankdir"), text(rankdir));
        agattr(g, AGRAPH, text("nodesep"), text(inches(graph.nodeGap).constData()));
        agattr(g, AGRAPH, text("ranksep"), text(inches(graph.rankGap).constData()));
        agattr(g, AGRAPH, text("splines"), text("spline"));
        // agxset() needs the symbol of a declared attribute, so those that are set per object
        // later are declared here with a default and their symbols kept.
        Agsym_t *graphLabel = agattr(g, AGRAPH, text("label"), text(""));
        agattr(g, AGRAPH, text("labelloc"), text("t"));
        agattr(g, AGRAPH, text("margin"), text("0"));
        Agsym_t *shape = agattr(g, AGNODE, text("shape"), text("box"));
        // With a fixed size the box is exactly the given width and height. The empty label
        // replaces Graphviz's default, which is the node's name.
        agattr(g, AGNODE, text("fixedsize"), text("true"));
        agattr(g, AGNODE, text("label"), text(""));
        Agsym_t *width = agattr(g, AGNODE, text("width"), text("0.75"));
        Agsym_t *height = agattr(g, AGNODE, text("height"), text("0.5"));
        Agsym_t *edgeLabel = agattr(g, AGEDGE, text("label"), text(""));
        // Without arrowheads the lines run right up to the node's border; with them Graphviz would
        // end the curve early to make room.
        agattr(g, AGEDGE, text("dir"), text("none"));

        // Clusters in order, each inside its parent (given before it or at the top).
        QHash<QString, Agraph_t *> clusters;
        for (qsizetype i = 0; i < graph.clusters.size(); ++i) {
            const Cluster &c = graph.clusters.at(i);
            // An empty or unknown parent, or one listed later, falls back to the whole graph.
            Agraph_t *parent = clusters.value(c.parent, g);
            // dot draws a subgraph as a box only if its name begins with "cluster". Names come
            // from the index, so the diagram's own identifiers never become Graphviz names.
            const QByteArray name = "cluster_" + QByteArray::number(i);
            Agraph_t *sub = agsubg(parent, const_cast<char *>(name.constData()), 1);
            if (!c.label.isEmpty())
                setLabelBox(g, sub, graphLabel, c.label);
            clusters.insert(c.id, sub);
        }
        QHash<QString, Agnode_t *> nodes;
        for (qsizetype i = 0; i < graph.nodes.size(); ++i) {
            const Node &n = graph.nodes.at(i);
            // The first node with an identifier wins and later duplicates are ignored.
            if (nodes.contains(n.id))
                continue;
            const QByteArray name = "n" + QByteArray::number(i);
            Agnode_t *made = agnode(clusters.value(n.cluster, g), const_cast<char *>(name.constData()), 1);
            agxset(made, width, const_cast<char *>(inches(n.size.width()).constData()));
            agxset(made, height, const_cast<char *>(inches(n.size.height()).constData()));
            agxset(made, shape, text(n.outline == Outline::ellipse ? "ellipse" : n.outline == Outline::diamond ? "diamond" : "box"));
            nodes.insert(n.id, made);
        }
        QList<Agedge_t *> edges;
        for (qsizetype i = 0; i < graph.edges.size(); ++i) {
            const Edge &e = graph.edges.at(i);
            Agnode_t *tail = nodes.value(e.from);
            Agnode_t *head = nodes.value(e.to);
            if (!tail || !head) {
                // An edge with an unknown end keeps an empty place, so the results stay in step
                // with graph.edges by index.
                edges.append(nullptr);
                continue;
            }
            // A name of its own for each edge keeps several lines between the same two nodes
            // apart.
            const QByteArray name = "e" + QByteArray::number(i);
            Agedge_t *made = agedge(g, tail, head, const_cast<char *>(name.constData()), 1);
            if (!e.label.isEmpty())
                setLabelBox(g, made, edgeLabel, e.label);
            edges.append(made);
        }

        if (gvLayout(m_gvc, g, "dot") != 0) {
            agclose(g);
            return out;
        }
        const boxf bb = GD_bb(g);
        // Graphviz's y grows upwards from the bottom-left corner.
        auto at = [&bb](pointf p) { return QPointF(p.x - bb.LL.x, bb.UR.y - p.y); };
        // With a box 200 high that starts at 0, a point at y 150 lands at 50 from the top.
        out.size = QSizeF(bb.UR.x - bb.LL.x, bb.UR.y - bb.LL.y);
        for (auto it = nodes.cbegin(); it != nodes.cend(); ++it)
            out.nodes.insert(it.key(), at(ND_coord(it.value())));
        for (Agedge_t *e : std::as_const(edges)) {
            PlacedEdge placed;
            if (e && ED_spl(e)) {
                // Joins the Bézier pieces into one list of control points. The first point of each
                // later piece is left out as a repeat of the previous end: two pieces of 4 points
                // give 7. An edge without a curve yields no points.
                for (int b = 0; b < ED_spl(e)->size; ++b) {
                    const bezier &bz = ED_spl(e)->list[b];
                    for (int p = 0; p < bz.size; ++p)
                        if (!(b > 0 && p == 0))
                            placed.points.append(at(bz.list[p]));
                }
                if (ED_label(e) && ED_label(e)->set)
                    placed.label = at(ED_label(e)->pos);
            }
            out.edges.append(placed);
        }
        for (auto it = clusters.cbegin(); it != clusters.cend(); ++it) {
            const boxf c = GD_bb(it.value());
            // The corners are swapped vertically because of the flipped axis: the upper left one
            // is made from the lowest x and the highest y.
            out.clusters.insert(it.key(), QRectF(at(pointf{c.LL.x, c.UR.y}), at(pointf{c.UR.x, c.LL.y})));
        }
        // Set only once everything has been copied out; the early returns above never reach it.
        out.ok = true;
        // The layout data hangs on the graph, so it is freed before the graph is closed and after
        // the last position has been read.
        gvFreeLayout(m_gvc, g);
        agclose(g);
        return out;
    }

private:
    std::mutex m_mutex;
    GVC_t *m_gvc = nullptr;
};

} // namespace

// C linkage gives the function an unmangled name that can be looked up in the built module. The
// engine is a static object created on the first call; callers share it and must not delete it.
extern "C" Q_DECL_EXPORT GraphLayoutBackend::Engine *tavora_graph_engine()
{
    static Graphviz engine;
    return &engine;
}

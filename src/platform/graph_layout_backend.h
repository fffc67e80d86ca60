#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Placing a graph's boxes and lines is Graphviz's dot layout, a module of its own
// (tavora_graph, under src/graph/) that the first diagram loads (platform/modules.h). This
// header is all the app and the module see of each other: sizes in, places out, in logical
// pixels with y growing down. The module is not thread-safe: callers place one graph at a time.
namespace GraphLayoutBackend {

enum class Direction { topDown, bottomUp, leftRight, rightLeft };
// How a line meets a node: at its box, its ellipse or its diamond.
enum class Outline { box, ellipse, diamond };

struct Node {
    QString id;
    QSizeF size;
    Outline outline = Outline::box;
    QString cluster; // "" at the top level
};
struct Edge {
    QString from;
    QString to;
    QSizeF label; // empty for none
};
struct Cluster {
    QString id;
    QString parent; // "" at the top level
    QSizeF label;
};
struct Graph {
    Direction direction = Direction::topDown;
    QList<Node> nodes;
    QList<Edge> edges;
    QList<Cluster> clusters;
    qreal nodeGap = 40; // between nodes of one rank
    qreal rankGap = 50; // between ranks
};

struct PlacedEdge {
    // A cubic Bézier path: the start, then three points per piece.
    QList<QPointF> points;
    std::optional<QPointF> label; // the label's centre
};
struct Placement {
    bool ok = false;
    QSizeF size;
    QHash<QString, QPointF> nodes; // centres
    QList<PlacedEdge> edges;       // in the order given
    QHash<QString, QRectF> clusters;
};

class Engine
{
public:
    virtual ~Engine() = default;
    // A placement with `ok` false when the graph cannot be placed.
    virtual Placement place(const Graph &graph) = 0;
};

// The module's engine, loaded on the first call. When the module cannot load, a stand-in that
// places nothing: the diagrams that need it then show their source.
Engine &engine();
Engine &unavailable();
// Seam: tests put an engine of their own in force; null brings back the module.
void setOverride(Engine *engine);

} // namespace GraphLayoutBackend

// The module's one entry point, exported as "tavora_graph_engine", is a
// `GraphLayoutBackend::Engine *()` (read through Modules::face).

#pragma once

#include "features/notebooks/mind_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A diagram as its source describes it, before anything is placed.

// Boxes joined by lines: a flowchart, or a state diagram's states and transitions.
struct FlowGraph {
    enum class Direction { topDown, bottomUp, leftRight, rightLeft };
    enum class Shape {
        rect, round, stadium, subroutine, cylinder, circle, doubleCircle, asymmetric, rhombus, hexagon,
        parallelogram, parallelogramAlt, trapezoid, trapezoidAlt,
        start, end, choice, bar, // a state diagram's own
    };
    enum class Line { solid, dotted, thick, invisible };
    enum class Head { none, arrow, circle, cross };

    struct Node {
        QString id;
        QString label;
        Shape shape = Shape::rect;
        QString cluster; // the innermost cluster holding it, "" for none
    };
    struct Edge {
        QString from;
        QString to;
        QString label;
        Line line = Line::solid;
        Head startHead = Head::none;
        Head endHead = Head::arrow;
    };
    struct Cluster {
        QString id;
        QString title;
        QString parent; // "" at the top
    };

    Direction direction = Direction::topDown;
    QList<Node> nodes;
    QList<Edge> edges;
    QList<Cluster> clusters;

    const Node *node(const QString &id) const;
};

// Participants in columns and what passes between them, top to bottom.
struct SequenceDiagram {
    enum class Arrow { solid, dotted };
    enum class Head { none, arrow, cross, open };

    struct Participant {
        QString id;
        QString label;
        bool actor = false;
    };
    struct Item {
        enum class Kind { message, note, blockStart, blockSection, blockEnd };
        Kind kind = Kind::message;
        QString from;
        QString to; // a note spans from..to; over one participant both are it
        QString text;
        Arrow arrow = Arrow::solid;
        Head head = Head::arrow;
        // Notes: left of, right of or over; blocks: "loop", "alt", "opt", "par", …
        QString placement;
    };

    QString title;
    bool autonumber = false;
    QList<Participant> participants;
    QList<Item> items;
};

// A pie of labelled values.
struct PieDiagram {
    QString title;
    bool showData = false;
    QStringList labels;
    QList<double> values;
};

struct Diagram {
    enum class Kind { flowchart, state, sequence, mindmap, pie };
    Kind kind = Kind::flowchart;
    FlowGraph graph;           // flowchart, state
    SequenceDiagram sequence;  // sequence
    std::optional<MindMapNode> mindmap;
    PieDiagram pie;
};

#pragma once

#include "features/notebooks/diagram/diagram.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// A diagram placed: what to paint where, in logical pixels from the top-left corner. Colours
// that depend on the look are left to the painter by role; the pie's slices and a mind map's
// branches carry their own.
struct DiagramScene {
    enum class Role { node, note, participant, actor, mapRoot, mapNode };

    struct Box {
        QRectF rect;
        FlowGraph::Shape shape = FlowGraph::Shape::rect;
        Role role = Role::node;
        QString text;
        QColor fill; // set for mind-map nodes
    };
    struct Line {
        QPainterPath path;
        FlowGraph::Line style = FlowGraph::Line::solid;
        FlowGraph::Head startHead = FlowGraph::Head::none;
        FlowGraph::Head endHead = FlowGraph::Head::none;
        // Where each head sits and where the line comes from to it.
        QPointF startTip, startFrom, endTip, endFrom;
        bool lifeline = false;
        bool curve = false; // a mind map's link
    };
    struct Label {
        QRectF rect;
        QString text;
        bool onBackground = true; // painted over a patch of the page, so lines do not cross it
        bool strong = false;
    };
    struct Frame {
        QRectF rect;
        QString title;  // a cluster's title, or a block's condition
        QString kind;   // a block's kind ("loop", "alt" …), "" for a cluster
        QList<qreal> dividers; // y of "else"/"and" lines
        QStringList dividerTexts;
        int depth = 0;
    };
    struct Slice {
        QRectF circle;
        qreal startDegrees = 0; // clockwise from twelve o'clock
        qreal spanDegrees = 0;
        QColor color;
        QString percent; // shown inside when the slice is wide enough
    };
    struct LegendEntry {
        QRectF swatch;
        QColor color;
        QRectF textRect;
        QString text;
    };

    QSizeF size;
    QList<Frame> frames;
    QList<Line> lines;
    QList<Box> boxes;
    QList<Label> labels;
    QList<Slice> slices;
    QList<LegendEntry> legend;
};

// Measures and places diagrams. Graphs go through the graph layout module; sequences, pies
// and mind maps are placed here. Pure but for the module; run it on the diagrams' worker.
namespace DiagramLayout {

// The text's size in `font`, lines split at "\n".
QSizeF textSize(const QString &text, const QFont &font);

// None when the diagram cannot be placed (the graph module gave no placement).
std::optional<DiagramScene> place(const Diagram &diagram, const QFont &font);

std::optional<DiagramScene> placeGraph(const FlowGraph &graph, bool states, const QFont &font);
DiagramScene placeSequence(const SequenceDiagram &sequence, const QFont &font);
DiagramScene placePie(const PieDiagram &pie, const QFont &font);
DiagramScene placeMindmap(const MindMapNode &root, const QFont &font);

// The size a node's box takes around its text.
QSizeF boxSize(FlowGraph::Shape shape, const QSizeF &text);

} // namespace DiagramLayout

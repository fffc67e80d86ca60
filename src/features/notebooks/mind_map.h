#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// A mind map made of a markdown outline: its headings become a tree whose root is the first
// heading, each later heading hangs under the nearest earlier one of a lower level (never
// above the root), and the first "-" item under a heading is its note. The root's children
// split into a right and a left half; every branch has its colour.
struct MindMapNode {
    QString id;    // "root", then "nd1", "nd2" … depth first
    QString title; // as written
    std::optional<QString> note;
    QColor background;
    bool right = true; // the side of the root the node's branch grows on
    QList<MindMapNode> children;

    // Whether the note is shown: only under a heading without sub-headings, never the root's.
    bool showsNote() const { return note && children.isEmpty() && id != QLatin1String("root"); }
};

namespace MindMap {

inline const QColor kRootColor{0xFF2C3E50};
inline const QColor kLineColor{0xFFCBD5E1};

// The tree of an outline (trimmed first); none when it has no heading.
std::optional<MindMapNode> fromOutline(const QString &outline);
// The tree as the map page's JSON ("meta", "format" "node_tree", "data"), headings and notes
// HTML-escaped, a shown note after "<br><small>".
QJsonObject toNodeTree(const MindMapNode &root);
// fromOutline, then toNodeTree.
std::optional<QJsonObject> markdownToJsMind(const QString &outline);
QString htmlEscaped(const QString &text);

// Where each node sits, the root at the centre and each side growing outwards.
struct Placed {
    const MindMapNode *node;
    QRectF rect;
    int depth;
};
struct Layout {
    QList<Placed> nodes;    // depth first, the root first
    QList<QPainterPath> links; // from each parent to each child
    QRectF bounds;          // everything, with the margins around
};
// The size a node's box takes for its title and shown note.
using Measure = std::function<QSizeF(const MindMapNode &node, bool isRoot)>;
constexpr qreal kLevelGap = 60;   // between a parent and its children
constexpr qreal kSiblingGap = 20; // between siblings
constexpr qreal kMarginX = 100;
constexpr qreal kMarginY = 50;
Layout layout(const MindMapNode &root, const Measure &measure);

} // namespace MindMap

// The map's zoom and modes, apart from any window: steps of 0.15 between 0.3 and 2.5, the
// locked map's Ctrl-wheel (one step per 40 units one way) and pinch (one step per factor of
// 1.15 since the last step), and whether the map takes pointer input.
class MindMapZoom
{
public:
    static constexpr double kMin = 0.3;
    static constexpr double kMax = 2.5;
    static constexpr double kStep = 0.15;
    static constexpr double kWheelStep = 40;
    static constexpr double kPinchStep = 1.15;

    double zoom() const { return m_zoom; }
    int percent() const;

    // Each answers the zoom in percent after it.
    int zoomIn();
    int zoomOut();
    int resetZoom();
    // Sets the zoom within the limits (a pinch on an open map); answers whether it changed.
    bool setZoom(double zoom);

    // A wheel over the locked map: claimed (the note does not scroll) only with Ctrl or
    // Command held.
    bool lockedWheel(double deltaY, bool modifierHeld);
    void pinchStarted();
    // A pinch's scale since it started, over the locked map.
    void lockedPinch(double scale);

    bool interactive() const { return m_interactive; }
    // Answers whether the mode changed.
    bool setInteractive(bool interactive);

    // The map's height in a window `windowHeight` high.
    static int mapHeight(int windowHeight);

private:
    double m_zoom = 1.0;
    double m_wheel = 0;
    double m_lastPinch = 1.0;
    bool m_interactive = false;
};

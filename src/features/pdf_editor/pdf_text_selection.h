#pragma once

#include "features/pdf_editor/pdf_text_layout.h"

#include <QList>
#include <QObject>
#include <QRectF>

#include <optional>
#include <utility>

// The selection on one page's text and how it answers selection gestures. Points are local
// (page fractions times `size`). A widget turns mouse, keys and handles into these events.
class PdfTextSelection : public QObject
{
    Q_OBJECT
public:
    enum class Result { none, next, previous, end };
    enum class Granularity { character, word, line, paragraph, document };
    enum class Direction { previousLine, nextLine, forward, backward };
    enum class Status { none, collapsed, uncollapsed };
    enum class Handle { collapsed, left, right };

    struct Point {
        QPointF position;
        double lineHeight = 0;
        Handle handle = Handle::collapsed;
        bool operator==(const Point &) const = default;
    };
    struct Geometry {
        std::optional<Point> start;
        std::optional<Point> end;
        Status status = Status::none;
        QList<QRectF> rects;
        bool hasContent = false;
        bool operator==(const Geometry &other) const;
    };

    explicit PdfTextSelection(QObject *parent = nullptr);

    // Another layout clears the selection.
    void setLayout(PdfTextLayout::Ptr layout);
    const PdfTextLayout::Ptr &layout() const { return m_layout; }
    void setSize(QSizeF size);
    QSizeF size() const { return m_size; }

    Result edgeUpdate(bool endEdge, QPointF local, Granularity granularity);
    Result clear();
    Result selectAll();
    Result selectWord(QPointF local);
    Result selectParagraph(QPointF local, bool absorbing);
    Result extendGranularly(bool forward, bool endEdge, Granularity granularity);
    // `local` is the position the caret keeps across lines (its x, or y on a vertical line).
    Result extendDirectionally(Direction direction, QPointF local, bool endEdge);

    std::optional<int> start() const { return m_start; }
    std::optional<int> end() const { return m_end; }
    std::optional<std::pair<int, int>> anchor() const { return m_anchor; }
    // The plain text between the two edges; none when either is none or they are equal.
    std::optional<QString> selectedContent() const;
    const Geometry &geometry() const { return m_geometry; }
    // The union of the selection rectangles; none for an empty selection or before a size.
    std::optional<QRectF> selectionBounds() const;
    // Every line's box, or the whole box without lines.
    QList<QRectF> boundingBoxes() const;

signals:
    // The edges or the geometry changed.
    void changed();

private:
    Result resultFor(int caret) const;
    Result selectBoundary(QPointF local, bool byWord);
    Geometry computeGeometry() const;
    void finish(std::optional<int> oldStart, std::optional<int> oldEnd);

    PdfTextLayout::Ptr m_layout;
    QSizeF m_size;
    std::optional<int> m_start;
    std::optional<int> m_end;
    std::optional<std::pair<int, int>> m_anchor;
    Geometry m_geometry;
};

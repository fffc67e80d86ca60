#pragma once

#include "services/math_renderer.h"

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextObjectInterface>

#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

// The layout of rendered AI markdown: a tree of boxes, each laid out for a maximum width and
// painted at an offset. A box either takes the whole width (`fill`) or its content's width.
namespace MarkdownBoxes {

// What a reader sees, for tests and accessibility: kind, text and place in the widget.
struct ShownItem
{
    enum Kind { Text, InlineMath, DisplayMath, MathSource, Code, QuoteBar, Bullet, Checkbox, TableCell, Rule };
    Kind kind;
    QString text;
    QRectF rect;
    qreal baseline = 0; // absolute y of the first baseline, where that means something
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Text: the runs of glyphs as laid out (their fonts and places), in widget coordinates.
    QList<QGlyphRun> glyphs;
};

class ScrollBox;
class TextBox;

// A text box and where it is painted, in reading order: what a selection runs through.
struct PlacedText
{
    TextBox *box;
    QPointF at;
};

class Box
{
public:
    virtual ~Box() = default;
    // Lays the box out no wider than `maxWidth` (which may be infinite) and answers its size.
    virtual QSizeF layout(qreal maxWidth, bool fill) = 0;
    virtual void paint(QPainter &p, QPointF at) const = 0;
    // Distance from the top to the first line's baseline.
    virtual qreal baseline() const { return m_size.height(); }
    virtual void collect(QPointF at, QList<ShownItem> &out) const = 0;
    // The innermost box scrolling sideways under `local`, the box itself painted at `at`.
    virtual ScrollBox *scrollerAt(QPointF local, QPointF at);
    // The text boxes inside, in reading order, painted at `at` and after.
    virtual void placeTexts(QPointF at, std::vector<PlacedText> &out);

    QSizeF size() const { return m_size; }

protected:
    QSizeF m_size;
};

using BoxPtr = std::unique_ptr<Box>;

// An inline formula placed in a text box.
struct InlineFormula
{
    std::shared_ptr<const MathFormula> formula;
    QString tex;
    int position = 0; // of its object character in the document
};

// TeX shown as its source because it did not parse.
struct SourceRun
{
    int position = 0;
    int length = 0;
    QString tex;
};

// A run with a background of its own (inline code): painted behind the glyphs only, not
// across the whole height of a line that a tall formula has stretched.
struct Highlight
{
    int position = 0;
    int length = 0;
    QColor color;
    qreal ascent = 0;
    qreal descent = 0;
};

// Draws inline formulas for one text box; sizes follow the box's current width.
class FormulaObjects : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int kObjectType = QTextFormat::UserObject + 21;
    static constexpr int kIndexProperty = QTextFormat::UserProperty + 21;

    std::vector<InlineFormula> formulas;
    std::vector<SourceRun> sources;
    std::vector<Highlight> highlights;
    qreal maxWidth = 0;

    QSizeF intrinsicSize(QTextDocument *doc, int pos, const QTextFormat &format) override;
    void drawObject(QPainter *p, const QRectF &rect, QTextDocument *doc, int pos, const QTextFormat &format) override;

    // How a formula sits in the rectangle the text reserves for it (see intrinsicSize).
    struct Fit
    {
        qreal scale = 1;
        qreal topPad = 0;
        QSizeF drawn;
        QSizeF reserved;
    };
    Fit fit(const InlineFormula &f, const QTextFormat &format) const;
    // A formula wider than the box shrinks to its width.
    qreal scaleOf(const InlineFormula &f) const;
};

// Rich text: one QTextDocument with the paragraph's runs and inline formulas.
class TextBox : public Box
{
public:
    TextBox(std::unique_ptr<QTextDocument> doc, std::unique_ptr<FormulaObjects> formulas, bool wrap,
            ShownItem::Kind kind = ShownItem::Text);
    ~TextBox() override;
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;

    QTextDocument *document() const { return m_doc.get(); }
    void placeTexts(QPointF at, std::vector<PlacedText> &out) override;

    // Selection: positions in the document, painted behind the glyphs in `color`.
    int length() const;
    int positionAt(QPointF local) const;
    std::pair<int, int> wordAt(int position) const;
    void setSelection(int from, int to, const QColor &color);
    void clearSelection() { m_selectFrom = m_selectTo = 0; }
    // The text of [from, to): formulas as their TeX between dollars, line breaks as "\n".
    QString textIn(int from, int to) const;

private:
    // Where the highlighted runs lie in the laid-out text, so painting only fills them.
    void placeHighlights();

    std::unique_ptr<QTextDocument> m_doc;
    std::unique_ptr<FormulaObjects> m_formulas;
    bool m_wrap;
    ShownItem::Kind m_kind;
    std::vector<std::pair<QRectF, QColor>> m_highlightRects;
    int m_selectFrom = 0;
    int m_selectTo = 0;
    QColor m_selectionColor;
};

// Children stacked vertically with a gap; aligned to the start, centred or stretched.
class ColumnBox : public Box
{
public:
    enum Align { Start, Center, Stretch };
    ColumnBox(Align align, Qt::LayoutDirection direction, qreal spacing);
    void add(BoxPtr child);
    bool isEmpty() const { return m_children.empty(); }
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;
    ScrollBox *scrollerAt(QPointF local, QPointF at) override;
    void placeTexts(QPointF at, std::vector<PlacedText> &out) override;

private:
    Align m_align;
    Qt::LayoutDirection m_direction;
    qreal m_spacing;
    std::vector<BoxPtr> m_children;
    std::vector<QPointF> m_offsets;
};

// Padding, an optional filled and bordered background, and an optional side bar.
class ContainerBox : public Box
{
public:
    struct Look
    {
        QMarginsF padding;
        QColor fill = Qt::transparent;
        QColor border = Qt::transparent;
        qreal borderWidth = 0;
        qreal radius = 0;
        QColor bar = Qt::transparent;
        qreal barWidth = 0;
        bool barOnRight = false;
        bool fullWidth = false;  // take the whole width even when the content is narrower
        bool looseChild = false; // the child keeps its own width inside a wide container
        bool childAtEnd = false; // place a narrower child at the right edge
    };
    ContainerBox(BoxPtr child, Look look);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;
    ScrollBox *scrollerAt(QPointF local, QPointF at) override;
    void placeTexts(QPointF at, std::vector<PlacedText> &out) override;

private:
    BoxPtr m_child;
    Look m_look;
    QPointF m_childAt;
};

// Content wider than the box scrolls sideways; a thin thumb shows below the box.
class ScrollBox : public Box
{
public:
    enum Align { Left, Center };
    // `atLeastViewport`: the content is given the box's width at least (display formulas).
    ScrollBox(BoxPtr child, bool atLeastViewport, Align align, QColor thumb);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;
    ScrollBox *scrollerAt(QPointF local, QPointF at) override;
    void placeTexts(QPointF at, std::vector<PlacedText> &out) override;

    qreal overflow() const;
    qreal offset() const { return m_offset; }
    // Answers whether the offset moved.
    bool scrollBy(qreal dx);

private:
    BoxPtr m_child;
    bool m_atLeastViewport;
    Align m_align;
    QColor m_thumb;
    qreal m_contentWidth = 0;
    qreal m_childX = 0;
    qreal m_offset = 0;
};

// A display formula (or its source when it did not parse, as a text box).
class FormulaBox : public Box
{
public:
    FormulaBox(std::shared_ptr<const MathFormula> formula, QString tex);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;

private:
    std::shared_ptr<const MathFormula> m_formula;
    QString m_tex;
};

// List items: a bullet slot of fixed width beside each item's content, on the baseline.
class ListBox : public Box
{
public:
    struct Item
    {
        BoxPtr bullet; // a text box, or a checkbox
        BoxPtr content;
    };
    ListBox(qreal slotWidth, qreal gap, qreal spacing, Qt::LayoutDirection direction, bool fillContent);
    void add(Item item);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;
    ScrollBox *scrollerAt(QPointF local, QPointF at) override;
    void placeTexts(QPointF at, std::vector<PlacedText> &out) override;

private:
    qreal m_slot;
    qreal m_gap;
    qreal m_spacing;
    Qt::LayoutDirection m_direction;
    bool m_fillContent;
    std::vector<Item> m_items;
    std::vector<QPointF> m_bulletAt;
    std::vector<QPointF> m_contentAt;
};

// A task list's box, ticked or not.
class CheckboxBox : public Box
{
public:
    CheckboxBox(qreal side, QColor color, bool checked);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;

private:
    qreal m_side;
    QColor m_color;
    bool m_checked;
};

// A grid of cells with equal column widths and a line around every cell.
class TableBox : public Box
{
public:
    TableBox(int columns, QColor border, QMarginsF cellPadding, Qt::LayoutDirection direction);
    void addRow(std::vector<BoxPtr> cells);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    qreal baseline() const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;
    void placeTexts(QPointF at, std::vector<PlacedText> &out) override;

private:
    int m_columns;
    QColor m_border;
    QMarginsF m_padding;
    Qt::LayoutDirection m_direction;
    std::vector<std::vector<BoxPtr>> m_rows;
    std::vector<qreal> m_rowTops;
    qreal m_columnWidth = 0;
};

// A horizontal rule: a line across the whole width.
class RuleBox : public Box
{
public:
    explicit RuleBox(QColor color);
    QSizeF layout(qreal maxWidth, bool fill) override;
    void paint(QPainter &p, QPointF at) const override;
    void collect(QPointF at, QList<ShownItem> &out) const override;

private:
    QColor m_color;
};

} // namespace MarkdownBoxes

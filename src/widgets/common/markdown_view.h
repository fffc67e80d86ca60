#pragma once

#include "widgets/common/markdown_boxes.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

// Shows a tree of markdown boxes: lays it out for the width it gets, paints it, scrolls its
// wide parts sideways by wheel or drag and, when selectable, lets the reader select its text
// (drag, double click, Ctrl+A), copy it (Ctrl+C) or send it on from the context menu. Content
// given as a maker is made on its first paint (or when laid out eagerly): until then the view
// takes the height its estimate gives.
class MarkdownView : public QWidget
{
    Q_OBJECT
public:
    using Maker = std::function<MarkdownBoxes::BoxPtr()>;
    using Estimate = std::function<int(int width)>;

    explicit MarkdownView(QWidget *parent = nullptr);
    ~MarkdownView() override;

    void setContent(MarkdownBoxes::BoxPtr root);
    void setLazyContent(Maker maker, Estimate estimate);
    bool isBuilt() const { return m_root != nullptr; }
    // Makes lazy content now; answers its height at `width`.
    int build(int width);

    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    bool hasSelection() const;
    QString selectedText() const;
    void selectAll();
    void clearSelection();
    void copySelection() const;
    // The context menu's entries: Copy and Select all; no text action starts from a note.
    void fillMenu(QMenu &menu);

    // What is shown where, laid out at the current width.
    QList<MarkdownBoxes::ShownItem> shownItems() const;
    // The width the content needs when at most `maxWidth` is available.
    qreal idealWidth(qreal maxWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The lazy content was made and may have another height than estimated.
    void built();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    static constexpr qreal kPreferredWidth = 400;

private:
    struct Mark {
        int box = 0;
        int position = 0;
        bool operator<(const Mark &o) const { return box < o.box || (box == o.box && position < o.position); }
        bool operator==(const Mark &o) const = default;
    };

    QSizeF layoutAt(qreal width, bool fill) const;
    void ensureBuilt();
    std::vector<MarkdownBoxes::PlacedText> texts() const;
    std::optional<Mark> markAt(QPointF point) const;
    void applySelection();

    MarkdownBoxes::BoxPtr m_root;
    Maker m_maker;
    Estimate m_estimate;
    mutable qreal m_laidOutWidth = -1;
    mutable bool m_laidOutFill = false;
    mutable std::optional<QSize> m_sizeHint;

    MarkdownBoxes::ScrollBox *m_dragging = nullptr;
    QPointF m_dragFrom;

    bool m_selectable = false;
    bool m_selecting = false;
    Mark m_anchor;
    Mark m_focus;
};

#pragma once

#include "features/notebooks/note_content.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class MarkdownView;
class QAbstractScrollArea;

// A guide section's content, one view per block under each other: markdown with inline math,
// display formulas in a sideways scroller, diagrams, charts and mind maps. Its inputs are
// fixed for its life. Text is selectable, with the text actions in its menu; nothing is
// fetched or read from disk for it, links open nothing and raw HTML shows as typed.
//
// A long note has hundreds of blocks, so a block's view is made only when it comes near the
// part of the note the reader sees: until then the block holds its estimated height. A view
// made above what the reader looks at scrolls the note by its correction, so the text in view
// stays where it was.
class NoteContentRenderer : public QWidget
{
    Q_OBJECT
public:
    // Made at once, while where the renderer shows is not known yet: the blocks that fill a
    // tall first screen.
    static constexpr int kEagerHeight = 900;
    // Made ahead of the part in view, above and below it, once the frame in view is out.
    static constexpr int kAhead = 400;

    NoteContentRenderer(const QString &content, bool isRtl, bool isPapercraft, const QString &fontFamily,
                        QWidget *parent = nullptr);
    ~NoteContentRenderer() override;

    const QList<ContentBlock> &blocks() const { return *m_blocks; }
    // The view of each block, in block order: none for a block that shows nothing or whose
    // view is not made yet.
    const QList<QWidget *> &views() const { return m_views; }
    bool isMade(int block) const { return m_made.value(block); }
    // Where a block starts, at the current width (estimated while its view is not made).
    int blockTop(int block) const;
    // Makes the block's view and scrolls the enclosing note so it starts at the top of the view.
    void revealBlock(int block);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *viewOf(const ContentBlock &block);
    void make(int block);
    int estimateOf(int block, int width) const;
    // A fresh widget's width is a default, not the one it will show at.
    bool widthKnown() const { return testAttribute(Qt::WA_Resized); }
    int heightOf(int block, int width) const;
    const std::vector<int> &estimates(int width) const;
    // Places the made views; answers whether the total height changed.
    bool place();
    void watchScrolling();
    // The part of the renderer the reader sees (in its own coordinates); null when not known.
    QRect seenPart() const;
    void fillSeenPart();
    // Makes the blocks within `ahead` of the part in view.
    void fill(int ahead);
    void scheduleFill();

    std::shared_ptr<const QList<ContentBlock>> m_blocks;
    bool m_rtl;
    bool m_papercraft;
    QString m_family;
    QList<QWidget *> m_views;
    QList<bool> m_made;
    std::vector<std::vector<int>> m_lines; // a text block's line lengths, for its estimates
    std::vector<int> m_tops;
    int m_placedHeight = -1;
    mutable int m_estimatedWidth = -1;
    mutable std::vector<int> m_estimated;
    // Held as a plain object: events reach the filter while the area is being destroyed, when it
    // is no longer a scroll area.
    QPointer<QObject> m_area;
    QAbstractScrollArea *area() const;
    QList<QMetaObject::Connection> m_watching;
    bool m_filling = false;
    bool m_fillQueued = false;
};

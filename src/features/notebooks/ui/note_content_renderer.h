#pragma once

#include "features/notebooks/note_content.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class MarkdownView;

// A guide section's content, one view per block under each other: markdown with inline math,
// display formulas in a sideways scroller, diagrams, charts and mind maps. Its inputs are
// fixed for its life. Text is selectable, with the text actions in its menu; nothing is
// fetched or read from disk for it, links open nothing and raw HTML shows as typed. The blocks
// a first screen shows are laid out at once, the rest when they first come into view.
class NoteContentRenderer : public QWidget
{
    Q_OBJECT
public:
    // The blocks made at once when the renderer first gets a width: as many as fill this.
    static constexpr int kEagerHeight = 1200;

    NoteContentRenderer(const QString &content, bool isRtl, bool isPapercraft, const QString &fontFamily,
                        QWidget *parent = nullptr);
    ~NoteContentRenderer() override;

    const QList<ContentBlock> &blocks() const { return *m_blocks; }
    // The view of each block, in block order; a block that shows nothing has none.
    const QList<QWidget *> &views() const { return m_views; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *viewOf(const ContentBlock &block);

    std::shared_ptr<const QList<ContentBlock>> m_blocks;
    bool m_rtl;
    bool m_papercraft;
    QString m_family;
    QList<QWidget *> m_views;
    bool m_filled = false;
};

#pragma once

#include "features/notebooks/diagram/diagram_scene.h"

#include <QFont>
#include <QWidget>

#include <optional>

class MarkdownView;

// A diagram block: its source read, placed on the diagrams' worker and painted in a rounded
// frame, scaled down to the note's width. 200 px high until it is placed. A kind not drawn
// here shows its source as code; a source that breaks its kind's rules hides the block. The
// block takes no pointer input, so the note scrolls over it.
class MermaidBlock : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWaitingHeight = 200;
    static constexpr int kMargin = 8;    // above and below
    static constexpr int kPadding = 16;  // inside the frame

    MermaidBlock(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent = nullptr);

    bool isPlaced() const { return m_scene.has_value(); }
    bool hasFailed() const { return m_failed; }
    const std::optional<DiagramScene> &scene() const { return m_scene; }
    // The frame's height at `width` (without the margins).
    int frameHeight(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void placed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showSource(const QString &source);
    qreal scaleAt(int width) const;

    bool m_papercraft;
    QFont m_font;
    std::optional<DiagramScene> m_scene;
    bool m_failed = false;
    MarkdownView *m_source = nullptr;
};

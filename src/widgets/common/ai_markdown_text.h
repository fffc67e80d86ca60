#pragma once

#include "utils/ai_markdown.h"
#include "config/text_style.h"
#include "widgets/common/markdown_boxes.h"

#include <QColor>
#include <QWidget>

#include <optional>

// The one display of AI-written and card text: markdown with inline and display TeX math,
// code blocks and tables, in the reading direction of the text. Server text is never read as
// HTML, nothing is fetched and no link opens. The text operations of AiMarkdown are reachable
// through this class too (AiMarkdownText::normalize ...).
class AiMarkdownText : public QWidget, public AiMarkdown
{
    Q_OBJECT
public:
    static inline const QColor kDefaultAccent = QColor(0xFF8B5CF6);

    explicit AiMarkdownText(const QString &text, const TextStyle &style = {}, const QColor &accent = kDefaultAccent,
                            std::optional<Qt::LayoutDirection> textDirection = std::nullopt, bool center = false,
                            AiMarkup markup = AiMarkup::conservative, QWidget *parent = nullptr);
    ~AiMarkdownText() override;

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setTextStyle(const TextStyle &style);

    // The direction the content is laid out in (given, or found in the text).
    Qt::LayoutDirection contentDirection() const { return m_direction; }
    // True when the text could not be read as markdown and shows as plain text.
    bool showsPlainFallback() const { return m_fallback; }
    // The width the content needs when at most `maxWidth` is available (bubbles hug it).
    qreal idealWidth(qreal maxWidth) const;
    // What is shown where, laid out at the current width.
    QList<MarkdownBoxes::ShownItem> shownItems() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rebuild();
    QSizeF layoutAt(qreal width, bool fill) const;

    QString m_text;
    TextStyle m_style;
    QColor m_accent;
    std::optional<Qt::LayoutDirection> m_forcedDirection;
    bool m_center;
    AiMarkup m_markup;

    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    bool m_fallback = false;
    MarkdownBoxes::BoxPtr m_root;
    mutable qreal m_laidOutWidth = -1;
    mutable bool m_laidOutFill = false;
    // Layouts ask for it on every pass; it changes only with the content.
    mutable std::optional<QSize> m_sizeHint;

    MarkdownBoxes::ScrollBox *m_dragging = nullptr;
    QPointF m_dragFrom;
};

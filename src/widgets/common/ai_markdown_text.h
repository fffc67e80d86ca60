#pragma once

#include "utils/ai_markdown.h"
#include "config/text_style.h"
#include "widgets/common/markdown_view.h"

#include <QColor>

#include <optional>

// The one display of AI-written and card text: markdown with inline and display TeX math,
// code blocks and tables, in the reading direction of the text. Server text is never read as
// HTML, nothing is fetched and no link opens. The text operations of AiMarkdown are reachable
// through this class too (AiMarkdownText::normalize ...).
class AiMarkdownText : public MarkdownView, public AiMarkdown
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

private:
    void rebuild();

    QString m_text;
    TextStyle m_style;
    QColor m_accent;
    std::optional<Qt::LayoutDirection> m_forcedDirection;
    bool m_center;
    AiMarkup m_markup;

    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    bool m_fallback = false;
};

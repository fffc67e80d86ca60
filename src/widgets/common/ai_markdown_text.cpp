#include "widgets/common/ai_markdown_text.h"

#include "services/math_renderer.h"
#include "widgets/common/ai_markdown_builder.h"

using namespace MarkdownBoxes;

AiMarkdownText::AiMarkdownText(const QString &text, const TextStyle &style, const QColor &accent,
                               std::optional<Qt::LayoutDirection> textDirection, bool center, AiMarkup markup,
                               QWidget *parent)
    : MarkdownView(parent),
      m_text(text),
      m_style(style),
      m_accent(accent),
      m_forcedDirection(textDirection),
      m_center(center),
      m_markup(markup)
{
    // MathJax takes a moment to load: start it when the first text appears, off this thread.
    static bool warmedUp = false;
    if (!warmedUp) {
        warmedUp = true;
        MathRenderer::instance().warmUp();
    }
    rebuild();
}

AiMarkdownText::~AiMarkdownText() = default;

void AiMarkdownText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

void AiMarkdownText::setTextStyle(const TextStyle &style)
{
    if (style == m_style)
        return;
    m_style = style;
    rebuild();
}

void AiMarkdownText::rebuild()
{
    m_fallback = false;
    BoxPtr root;
    // Letter spacing pulls apart the joined letters of cursive scripts: a text that has them
    // goes without it, its punctuation and spaces too, so its words sit as the font sets them.
    TextStyle style = m_style;
    if (style.letterSpacing && TextStyle::joinsLetters(m_text))
        style.letterSpacing.reset();
    try {
        const QString normalized = normalize(m_text, m_markup);
        const QList<AiMarkdownBlock> blocks = splitBlocks(normalized);
        // Every text block is parsed before anything is built, so that a text the parser
        // cannot read shows as plain text as a whole.
        QList<QList<AiMarkdownNode>> parsed;
        for (const AiMarkdownBlock &block : blocks) {
            if (!block.isMath)
                parsed.append(AiMarkdownParser::parse(jsTrim(block.text)));
        }
        m_direction = m_forcedDirection.value_or(resolveDirection(normalized, Qt::LeftToRight));
        AiMarkdownBuilder builder(AiMarkdownSheet::make(style, m_accent, m_direction, m_center));
        auto column = std::make_unique<ColumnBox>(m_center ? ColumnBox::Stretch : ColumnBox::Start, m_direction, 0);
        if (normalized.isEmpty()) {
            column->add(builder.plain(QString(), m_direction));
        } else {
            int next = 0;
            for (const AiMarkdownBlock &block : blocks)
                column->add(block.isMath ? builder.displayMath(block.text) : builder.markdown(parsed[next++]));
        }
        root = std::move(column);
    } catch (const std::exception &) {
        m_fallback = true;
        const QString plain = toPlainText(m_text, m_markup);
        m_direction = m_forcedDirection.value_or(resolveDirection(plain, Qt::LeftToRight));
        AiMarkdownBuilder builder(AiMarkdownSheet::make(style, m_accent, m_direction, m_center));
        auto column = std::make_unique<ColumnBox>(m_center ? ColumnBox::Stretch : ColumnBox::Start, m_direction, 0);
        column->add(builder.plain(plain, m_direction));
        root = std::move(column);
    }
    setLayoutDirection(m_direction);
    setContent(std::move(root));
}

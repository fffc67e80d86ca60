#include "features/notebooks/ui/note_content_renderer.h"

#include "features/notebooks/ui/chart_block.h"
#include "features/notebooks/ui/mermaid_block.h"
#include "features/notebooks/ui/mind_map_block.h"
#include "features/notebooks/ui/note_markdown.h"
#include "utils/ai_markdown.h"
#include "widgets/common/markdown_view.h"

#include <QResizeEvent>
#include <QVBoxLayout>

NoteContentRenderer::NoteContentRenderer(const QString &content, bool isRtl, bool isPapercraft, const QString &fontFamily,
                                         QWidget *parent)
    : QWidget(parent)
    , m_blocks(NoteContent::blocksOf(content))
    , m_rtl(isRtl)
    , m_papercraft(isPapercraft)
    , m_family(fontFamily)
{
    setObjectName(QStringLiteral("noteContent"));
    setLayoutDirection(isRtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const ContentBlock &block : *m_blocks) {
        QWidget *view = viewOf(block);
        m_views.append(view);
        if (view)
            column->addWidget(view);
    }
    column->addStretch(1);
}

NoteContentRenderer::~NoteContentRenderer() = default;

QWidget *NoteContentRenderer::viewOf(const ContentBlock &block)
{
    if (block.type == QLatin1String("text")) {
        const QString text = AiMarkdown::jsTrim(block.content);
        if (text.isEmpty())
            return nullptr;
        return NoteMarkdown::textView(text, NoteMarkdown::sheet(m_papercraft, m_family, m_rtl), this);
    }
    if (block.type == QLatin1String("math"))
        return NoteMarkdown::mathView(block.content, NoteMarkdown::sheet(m_papercraft, m_family, m_rtl), this);
    if (block.type == QLatin1String("mermaid"))
        return new MermaidBlock(block.content, m_papercraft, m_family, this);
    if (block.type == QLatin1String("chartjs"))
        return ChartBlock::make(block.content, m_papercraft, m_family, this);
    if (block.type == QLatin1String("markmap"))
        return MindMapBlock::make(block.content, m_papercraft, m_family, this);
    return nullptr;
}

void NoteContentRenderer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_filled || width() <= 0)
        return;
    // The first screen is made right away, so it shows at its real height on its first paint.
    m_filled = true;
    int filled = 0;
    for (QWidget *view : std::as_const(m_views)) {
        if (filled >= kEagerHeight)
            break;
        if (auto *text = qobject_cast<MarkdownView *>(view))
            filled += text->build(width());
        else if (view)
            filled += view->sizeHint().height();
    }
    updateGeometry();
}

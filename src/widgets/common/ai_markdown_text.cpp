#include "widgets/common/ai_markdown_text.h"

#include "services/math_renderer.h"
#include "widgets/common/ai_markdown_builder.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

using namespace MarkdownBoxes;

namespace {

constexpr qreal kPreferredWidth = 400;

} // namespace

AiMarkdownText::AiMarkdownText(const QString &text, const TextStyle &style, const QColor &accent,
                               std::optional<Qt::LayoutDirection> textDirection, bool center, AiMarkup markup,
                               QWidget *parent)
    : QWidget(parent),
      m_text(text),
      m_style(style),
      m_accent(accent),
      m_forcedDirection(textDirection),
      m_center(center),
      m_markup(markup)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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
    m_root.reset();
    m_dragging = nullptr;
    m_laidOutWidth = -1;
    m_sizeHint.reset();
    m_fallback = false;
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
        m_root = std::move(column);
    } catch (const std::exception &) {
        m_fallback = true;
        const QString plain = toPlainText(m_text, m_markup);
        m_direction = m_forcedDirection.value_or(resolveDirection(plain, Qt::LeftToRight));
        AiMarkdownBuilder builder(AiMarkdownSheet::make(style, m_accent, m_direction, m_center));
        auto column = std::make_unique<ColumnBox>(m_center ? ColumnBox::Stretch : ColumnBox::Start, m_direction, 0);
        column->add(builder.plain(plain, m_direction));
        m_root = std::move(column);
    }
    setLayoutDirection(m_direction);
    updateGeometry();
    update();
}

QSizeF AiMarkdownText::layoutAt(qreal width, bool fill) const
{
    if (width != m_laidOutWidth || fill != m_laidOutFill) {
        m_root->layout(width, fill);
        m_laidOutWidth = width;
        m_laidOutFill = fill;
    }
    return m_root->size();
}

qreal AiMarkdownText::idealWidth(qreal maxWidth) const
{
    return std::ceil(layoutAt(maxWidth, false).width());
}

QList<ShownItem> AiMarkdownText::shownItems() const
{
    layoutAt(width() > 0 ? width() : kPreferredWidth, true);
    QList<ShownItem> items;
    m_root->collect(QPointF(0, 0), items);
    return items;
}

QSize AiMarkdownText::sizeHint() const
{
    if (!m_sizeHint) {
        const int w = int(idealWidth(kPreferredWidth));
        m_sizeHint = QSize(w, heightForWidth(w));
    }
    return *m_sizeHint;
}

QSize AiMarkdownText::minimumSizeHint() const
{
    return QSize(0, 0);
}

int AiMarkdownText::heightForWidth(int width) const
{
    return int(std::ceil(layoutAt(qMax(1, width), true).height()));
}

void AiMarkdownText::paintEvent(QPaintEvent *)
{
    layoutAt(width(), true);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_root->paint(p, QPointF(0, 0));
}

void AiMarkdownText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutAt(width(), true);
}

void AiMarkdownText::wheelEvent(QWheelEvent *event)
{
    layoutAt(width(), true);
    ScrollBox *scroller = m_root->scrollerAt(event->position(), QPointF(0, 0));
    if (scroller && scroller->overflow() > 0) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        qreal delta = 0;
        if (!event->pixelDelta().isNull())
            delta = event->pixelDelta().x() != 0 ? -event->pixelDelta().x() : (shift ? -event->pixelDelta().y() : 0);
        else
            delta = (event->angleDelta().x() != 0 ? -event->angleDelta().x() : (shift ? -event->angleDelta().y() : 0))
                    / 120.0 * 48;
        if (delta != 0 && scroller->scrollBy(delta)) {
            update();
            event->accept();
            return;
        }
    }
    event->ignore();
}

void AiMarkdownText::mousePressEvent(QMouseEvent *event)
{
    layoutAt(width(), true);
    ScrollBox *scroller = m_root->scrollerAt(event->position(), QPointF(0, 0));
    if (event->button() == Qt::LeftButton && scroller && scroller->overflow() > 0) {
        m_dragging = scroller;
        m_dragFrom = event->position();
        event->accept();
        return;
    }
    event->ignore();
}

void AiMarkdownText::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    if (m_dragging->scrollBy(m_dragFrom.x() - event->position().x()))
        update();
    m_dragFrom = event->position();
    event->accept();
}

void AiMarkdownText::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = nullptr;
    event->accept();
}

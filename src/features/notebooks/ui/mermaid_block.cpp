/*
 * Shows a diagram's source as a drawing, as code, or not at all. The constructor reads the source
 * at once; a drawable one goes to the worker through placeLater(), and its scene arrives after the
 * constructor has returned or the source is shown instead. From then on m_failed, m_source and
 * m_scene decide the block's height and what paintEvent() draws. With none of them set the block
 * is still waiting and paints an empty frame.
 */
#include "features/notebooks/ui/mermaid_block.h"

#include "features/notebooks/diagram/diagram_worker.h"
#include "features/notebooks/diagram/mermaid_reader.h"
#include "features/notebooks/ui/diagram_painter.h"
#include "features/notebooks/ui/note_look.h"
#include "features/notebooks/ui/note_markdown.h"
#include "utils/ai_markdown.h"
#include "utils/detached.h"
#include "widgets/common/markdown_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The arguments are taken by value because they must outlive the wait: the coroutine keeps its own
// copies, the callback and its captured source included.
QCoro::Task<> placeLater(QPointer<MermaidBlock> self, Diagram diagram, QFont font,
                         std::function<void(MermaidBlock &, std::optional<DiagramScene>)> done)
{
    std::optional<DiagramScene> scene = co_await DiagramWorker::place(std::move(diagram), std::move(font));
    // The block may be deleted while the worker runs; the QPointer is then null and the result is
    // dropped.
    if (!self)
        co_return;
    done(*self, std::move(scene));
}

} // namespace

MermaidBlock::MermaidBlock(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
{
    setObjectName(QStringLiteral("noteDiagram"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets a layout ask for the height at its actual width, which the scaled drawing depends on.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_font = NoteLook::of(isPapercraft, false).font(14);
    if (!fontFamily.isEmpty())
        m_font.setFamilies({fontFamily});

    const QString source = AiMarkdown::jsTrim(content);
    const MermaidReader::Read read = MermaidReader::read(source);
    switch (read.outcome) {
    case MermaidReader::Outcome::unreadable:
        // Hidden explicitly, the block stays hidden when its parent is shown, and heightForWidth()
        // answers 0.
        m_failed = true;
        setVisible(false);
        return;
    case MermaidReader::Outcome::shownAsSource:
        showSource(source);
        return;
    case MermaidReader::Outcome::drawn:
        break;
    }
    Detached::start(placeLater(this, read.diagram, m_font,
                               [source](MermaidBlock &block, std::optional<DiagramScene> scene) {
                                   if (!scene) {
                                       block.showSource(source);
                                       return;
                                   }
                                   block.m_scene = std::move(scene);
                                   // The height changes from the waiting one to the drawing's, so
                                   // the layout must ask again before the repaint is of use.
                                   block.updateGeometry();
                                   block.update();
                                   Q_EMIT block.placed();
                               }),
                    QStringLiteral("[NoteDiagram] "));
}

void MermaidBlock::showSource(const QString &source)
{
    // Once this is set, sizes come from the code view and paintEvent() leaves the drawing to it.
    m_source = NoteMarkdown::codeView(source, NoteMarkdown::sheet(m_papercraft, m_font.family(), false), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kMargin, 0, kMargin);
    layout->addWidget(m_source);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    updateGeometry();
    Q_EMIT placed();
}

qreal MermaidBlock::scaleAt(int width) const
{
    if (!m_scene || m_scene->size.width() <= 0)
        return 1;
    // Shrinks to fit but does not enlarge: a scene 800 wide in a block 432 wide gets 400 / 800 =
    // 0.5, one 200 wide stays at 1. The inner qMax keeps the scale above zero in a very narrow
    // block.
    return qMin<qreal>(1, qMax(1, width - 2 * kPadding) / m_scene->size.width());
}

int MermaidBlock::frameHeight(int width) const
{
    if (!m_scene)
        return kWaitingHeight;
    // The page's padding above and below, and the 16 the page adds to what it measures.
    return qCeil(m_scene->size.height() * scaleAt(width)) + 2 * kPadding + 16;
}

QSize MermaidBlock::sizeHint() const
{
    if (m_source)
        return QWidget::sizeHint();
    // The width of 400 is nominal; while waiting this gives 200 + 2 * 8 = 216 px of height.
    return QSize(400, heightForWidth(400));
}

int MermaidBlock::heightForWidth(int width) const
{
    if (m_failed)
        return 0;
    if (m_source)
        return m_source->heightForWidth(width) + 2 * kMargin;
    // A scene of 800 by 301 at width 432 gives 151 + 32 + 16 = 199 for the frame and 215 with the
    // margins.
    return frameHeight(width) + 2 * kMargin;
}

void MermaidBlock::paintEvent(QPaintEvent *)
{
    if (m_source || m_failed)
        return;
    const NoteLook look = NoteLook::of(m_papercraft, false);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0.5, kMargin + 0.5, width() - 1, frameHeight(width()) - 1);
    QPainterPath clip;
    clip.addRoundedRect(frame, 16, 16);
    p.fillPath(clip, look.page());
    p.setPen(QPen(look.blockBorder(), 1));
    p.drawPath(clip);
    if (!m_scene)
        return;
    // Keeps the drawing inside the rounded corners.
    p.setClipPath(clip);
    const qreal scale = scaleAt(width());
    const qreal drawnWidth = m_scene->size.width() * scale;
    // Moved before scaling, so the offsets count in widget pixels and the padding does not shrink
    // with the drawing.
    p.translate((width() - drawnWidth) / 2, kMargin + kPadding);
    p.scale(scale, scale);
    DiagramPainter::paint(p, *m_scene, DiagramPainter::Colors::of(m_papercraft), m_font);
}

/*
 * Draws an outline's tree as a pannable, zoomable map inside a framed block. The block first shows
 * a spinner; after its first paint, init builds the canvas, the shield over it, the done chip and
 * the toolbar. These children work on the block's one MindMapZoom, and a change of percentage
 * comes back through zoomChanged, whose connection to refresh updates the label, the visibility,
 * the places and the painting. Locking and opening go through setInteractive, which refreshes the
 * same way and then reports the mode. The pan belongs to the canvas alone and is kept in view
 * pixels, apart from the zoom.
 */
#include "features/notebooks/ui/mind_map_block.h"

#include "features/notebooks/ui/note_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/post_frame.h"
#include "utils/ai_markdown.h"
#include "utils/colors.h"
#include "widgets/common/arc_spinner.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextOption>
#include <QWheelEvent>

namespace {

// The 28 taken off is the 14 pixels of padding on each side, which the canvas adds back when it
// sizes a node. Change them together.
constexpr qreal kTextWidth = 220 - 28; // a node's text inside its padding
constexpr qreal kRadius = 16;

// Both the layout and the painting take their fonts from here, so a title gets the box it was
// measured for. An empty family leaves the application's default font.
QFont nodeFont(bool root, const QString &family)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamilies({family});
    f.setPixelSize(root ? 16 : 13);
    f.setWeight(root ? QFont::Bold : QFont::DemiBold);
    return f;
}

QFont noteFont(const QString &family)
{
    QFont f = nodeFont(false, family);
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    return f;
}

// The height of 1e6 is there so that only the width limits the text. A single word wider than 192
// pixels isn't broken, so the result can be wider than kTextWidth.
QRectF wrapped(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, kTextWidth, 1e6), Qt::TextWordWrap, text);
}

// The direction comes from each text itself, so a right-to-left note under a left-to-right title
// still reads properly.
QTextOption optionFor(const QString &text)
{
    QTextOption o(Qt::AlignHCenter | Qt::AlignTop);
    o.setWrapMode(QTextOption::WordWrap);
    o.setTextDirection(AiMarkdown::resolveDirection(text));
    return o;
}

// A button painted by a function, for the toolbar, the chip and the shield.
class PaintedButton : public QAbstractButton
{
public:
    using Painter = std::function<void(QPainter &, const QRectF &, bool hovered)>;
    // The painter is kept for the button's whole life, so it must capture by value whatever it
    // draws with. WA_Hover makes the button repaint when the pointer enters or leaves, which keeps
    // the hovered argument current.
    PaintedButton(Painter painter, QWidget *parent) : QAbstractButton(parent), m_painter(std::move(painter))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_painter(p, QRectF(rect()), underMouse());
    }
    // Return and Enter click on the press itself; other keys, Space among them, keep the base
    // class's handling.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            e->accept();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }

private:
    Painter m_painter;
};

} // namespace

// The map itself: white in both looks, the tree laid out around its root, moved and scaled.
class MindMapCanvas : public QWidget
{
public:
    // Lays the tree out once, at zoom 1. Zooming and panning later change only the painter's
    // transform, so nodes are not measured again for the layout.
    MindMapCanvas(MindMapBlock *block, const MindMapNode &root, const QString &family)
        : QWidget(block), m_block(block), m_family(family)
    {
        setObjectName(QStringLiteral("mindMapCanvas"));
        // Measures one node: the wider of title and note, their heights with 4 pixels between,
        // then the padding. A 100 x 18 title over a 150.2 x 30 note gives 150.2 x 52, and so a
        // node of 179 x 68. Rounding up before the padding keeps the text from wrapping
        // differently when it is painted.
        m_layout = MindMap::layout(root, [this](const MindMapNode &n, bool isRoot) {
            const QRectF title = wrapped(n.title, nodeFont(isRoot, m_family));
            QSizeF size(title.width(), title.height());
            if (n.showsNote()) {
                const QRectF note = wrapped(*n.note, noteFont(m_family));
                size = QSizeF(qMax(size.width(), note.width()), size.height() + 4 + note.height());
            }
            return QSizeF(std::ceil(size.width()) + 28, std::ceil(size.height()) + 16);
        });
        setAttribute(Qt::WA_AcceptTouchEvents);
        grabGesture(Qt::PinchGesture);
    }

    const MindMap::Layout &layout() const { return m_layout; }
    QPointF pan() const { return m_pan; }

    // Where a map point shows in the canvas.
    QPointF toView(QPointF map) const { return QPointF(width() / 2.0, height() / 2.0) + m_pan + map * m_block->zoom().zoom(); }

    // The delta is in view pixels and is not divided by the zoom, so the map follows the pointer
    // one to one at any scale.
    void panBy(QPointF delta)
    {
        const qreal z = m_block->zoom().zoom();
        const QRectF b = m_layout.bounds;
        // The map may go out of sight no further than its own half and the view's.
        const qreal maxX = b.width() * z / 2 + width() / 2.0 - 40;
        const qreal maxY = b.height() * z / 2 + height() / 2.0 - 40;
        // With a map 1000 wide centred on its origin, at zoom 1 in a view 600 wide, the limit is
        // 500 + 300 - 40 = 760 either way, which leaves a strip of 40 pixels in sight.
        m_pan = QPointF(qBound(-maxX, m_pan.x() + delta.x(), maxX), qBound(-maxY, m_pan.y() + delta.y(), maxY));
        update();
    }

    // Keeps the map point under `at` where it is across a change of zoom from `before`.
    void keepPoint(QPointF at, double before)
    {
        // The zoom must already hold its new value here, and the caller must have read the old one
        // first. This undoes toView with the old zoom and solves it again with the new: centre
        // 300, no pan, a pointer at 400 and a zoom from 1 to 2 give map point 100 and a pan of
        // -100, and 300 - 100 + 200 is 400 again.
        const double after = m_block->zoom().zoom();
        const QPointF centre(width() / 2.0, height() / 2.0);
        const QPointF map = (at - centre - m_pan) / before;
        m_pan = at - centre - map * after;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The clip reaches 16 pixels below the widget, so its lower round corners fall outside.
        // Only the top corners look round, and the bottom edge meets the toolbar straight.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        p.setClipPath(clip);
        p.fillRect(rect(), Qt::white);
        const double z = m_block->zoom().zoom();
        // Translating before scaling keeps the pan in view pixels, the same order of terms as in
        // toView. Swapped, the pan would grow with the zoom.
        p.translate(QPointF(width() / 2.0, height() / 2.0) + m_pan);
        p.scale(z, z);
        p.setPen(QPen(MindMap::kLineColor, 2));
        p.setBrush(Qt::NoBrush);
        // The links go first so that the node boxes cover their ends.
        for (const QPainterPath &link : m_layout.links)
            p.drawPath(link);
        for (const MindMap::Placed &n : m_layout.nodes) {
            const bool root = n.depth == 0;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 14));
            // A faint shape, slightly larger and lower than the node, painted first so that it
            // shows as a shadow around it.
            p.drawRoundedRect(n.rect.translated(0, 2).adjusted(-2, -1, 2, 3), 10, 10);
            p.setBrush(n.node->background);
            p.drawRoundedRect(n.rect, 8, 8);
            // These insets are the halves of the 28 and 16 added when the node was measured.
            const QRectF inner = n.rect.adjusted(14, 8, -14, -8);
            const QFont title = nodeFont(root, m_family);
            p.setFont(title);
            p.setPen(Qt::white);
            // Measured again with the same font, because the layout keeps the node's whole
            // rectangle and not where the title ends. The note then starts 4 pixels below it, as
            // in the measuring.
            const QRectF titleRect = wrapped(n.node->title, title);
            p.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleRect.height()), n.node->title, optionFor(n.node->title));
            if (n.node->showsNote()) {
                p.setFont(noteFont(m_family));
                p.setPen(Colors::atOpacity(Qt::white, 0.9));
                p.drawText(QRectF(inner.left(), inner.top() + titleRect.height() + 4, inner.width(), inner.height()),
                           *n.node->note, optionFor(*n.node->note));
            }
        }
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        // The start point is stored for any button, but only the left one begins a drag.
        m_dragFrom = e->position();
        m_dragging = e->button() == Qt::LeftButton;
        if (m_dragging)
            setCursor(Qt::ClosedHandCursor);
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_dragging)
            return;
        panBy(e->position() - m_dragFrom);
        // Each move pans by the step since the last one. When panBy has stopped the map at its
        // limit, turning back moves it at once instead of first making up the distance overshot.
        m_dragFrom = e->position();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        m_dragging = false;
        unsetCursor();
        e->accept();
    }
    void wheelEvent(QWheelEvent *e) override
    {
        // Open, the wheel is the map's: it pans, and with Ctrl it zooms where it points.
        if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            // Read before the zoom changes, since keepPoint needs the old scale. With no vertical
            // turn, or at a zoom limit, the scale stays as it was and keepPoint returns the same
            // pan.
            const double before = m_block->zoom().zoom();
            if (e->angleDelta().y() < 0)
                m_block->zoomOut();
            else if (e->angleDelta().y() > 0)
                m_block->zoomIn();
            keepPoint(e->position(), before);
        } else {
            // Devices that report pixels pan by exactly those. Others report angles, where one
            // notch of 120 becomes 48 pixels.
            const QPoint d = e->pixelDelta().isNull() ? e->angleDelta() / 120 * 48 : e->pixelDelta();
            panBy(QPointF(d));
        }
        e->accept();
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::NativeGesture) {
            auto *g = static_cast<QNativeGestureEvent *>(e);
            if (g->gestureType() == Qt::BeginNativeGesture) {
                // Each gesture starts from the zoom it finds, with a factor of 1.
                m_pinchStart = m_block->zoom().zoom();
                m_pinchScale = 1;
            } else if (g->gestureType() == Qt::ZoomNativeGesture) {
                // The gesture's values are increments, so they are multiplied up: two steps of 0.1
                // make 1.21 times the starting zoom. Working from the start, not from the current
                // zoom, keeps whatever setZoom does to one value out of the next.
                m_pinchScale *= 1 + g->value();
                const double before = m_block->zoom().zoom();
                // The map is shifted and the signal sent only when setZoom reports true.
                if (m_block->zoom().setZoom(m_pinchStart * m_pinchScale)) {
                    keepPoint(g->position(), before);
                    Q_EMIT m_block->zoomChanged(m_block->zoom().percent());
                }
            }
            // Other native gestures are accepted too, so they don't travel on to the widgets
            // behind the open map.
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }

private:
    // Also the canvas's parent, which deletes it; the canvas reads the zoom from here each time
    // and keeps no copy.
    MindMapBlock *m_block;
    QString m_family;
    MindMap::Layout m_layout;
    // Offset of the map's origin from the centre of the view, in view pixels. Zero shows the
    // origin in the middle.
    QPointF m_pan;
    QPointF m_dragFrom;
    bool m_dragging = false;
    double m_pinchStart = 1;
    double m_pinchScale = 1;
};

// The locked map's cover: it takes every pointer hit so the map never does, lets a plain wheel
// through to the note, zooms with Ctrl and the wheel or a pinch, and opens the map when clicked.
class MindMapShield : public QAbstractButton
{
public:
    // Tab can reach the shield, but a click doesn't leave the focus on it.
    MindMapShield(MindMapBlock *block, const NoteLook &look) : QAbstractButton(block), m_block(block), m_look(look)
    {
        setObjectName(QStringLiteral("mindMapShield"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0, 0, 0, 1));
        // The pill at the bottom centre: the open-with arrows and "Explore map".
        const QFont font = m_look.font(13, QFont::DemiBold);
        const QFontMetricsF m(font);
        // Leaves 12 pixels free on each side of the pill, and 48 inside it for the 12 before the
        // icon, the icon's 18, a gap of 6 and 12 after the text. A shield 400 wide leaves 328 for
        // the text; a longer label is cut with an ellipsis, and a very narrow shield gets 0, not a
        // negative width.
        const qreal maxText = qMax<qreal>(0, width() - 24 - 48);
        const QString shown = m.elidedText(text(), Qt::ElideRight, maxText);
        const QSizeF pill(m.horizontalAdvance(shown) + 48, 34);
        const QRectF box(QPointF((width() - pill.width()) / 2, height() - 12 - pill.height()), pill);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::atOpacity(m_look.panel(), 0.9));
        p.drawRoundedRect(box, 17, 17);
        // The painter's coordinates don't mirror themselves, so icon and text swap sides by hand.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(rtl ? box.right() - 32 : box.left() + 12, box.top() + 8, 18, 18);
        Icons::paint(p, icon, QStringLiteral("round/open_with"), m_look.panelText());
        p.setFont(font);
        p.setPen(m_look.panelText());
        p.drawText(QRectF(rtl ? box.left() + 12 : icon.right() + 6, box.top(), m.horizontalAdvance(shown) + 2, box.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, shown);
        if (hasFocus()) {
            p.setPen(QPen(NoteLook::kAccent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 19, 19);
        }
    }
    void wheelEvent(QWheelEvent *e) override
    {
        const bool modifier = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // Turned round so that a positive delta means scrolling down. One notch up is -40.
        const double delta = e->pixelDelta().isNull() ? -e->angleDelta().y() / 120.0 * 40 : -e->pixelDelta().y();
        const int before = m_block->zoom().percent();
        if (!m_block->zoom().lockedWheel(delta, modifier)) {
            // An ignored wheel event goes on to the parent widget, which is how the note keeps
            // scrolling under the pointer.
            e->ignore();
            return;
        }
        // The comparison is in whole percent, so a step too small to alter the label sends no
        // signal.
        if (m_block->zoom().percent() != before)
            Q_EMIT m_block->zoomChanged(m_block->zoom().percent());
        e->accept();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            click();
            e->accept();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::NativeGesture) {
            auto *g = static_cast<QNativeGestureEvent *>(e);
            const int before = m_block->zoom().percent();
            if (g->gestureType() == Qt::BeginNativeGesture) {
                // The zoom object remembers where the pinch began; lockedPinch then gets the whole
                // factor since that moment, not the last step.
                m_block->zoom().pinchStarted();
                m_scale = 1;
            } else if (g->gestureType() == Qt::ZoomNativeGesture) {
                m_scale *= 1 + g->value();
                m_block->zoom().lockedPinch(m_scale);
            }
            if (m_block->zoom().percent() != before)
                Q_EMIT m_block->zoomChanged(m_block->zoom().percent());
            e->accept();
            return true;
        }
        return QAbstractButton::event(e);
    }

private:
    MindMapBlock *m_block;
    NoteLook m_look;
    double m_scale = 1;
};

// Returns null when the content gives no tree, so callers must check. Otherwise the parent owns
// the block.
MindMapBlock *MindMapBlock::make(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent)
{
    std::optional<MindMapNode> root = MindMap::fromOutline(content);
    if (!root)
        return nullptr;
    return new MindMapBlock(std::move(*root), isPapercraft, fontFamily, parent);
}

// Builds only the spinner, so that a note with a map appears without waiting for its layout. The
// rest waits in init until a frame has been painted.
MindMapBlock::MindMapBlock(MindMapNode root, bool isPapercraft, const QString &fontFamily, QWidget *parent)
    : QWidget(parent)
    , m_root(std::move(root))
    , m_papercraft(isPapercraft)
    , m_family(fontFamily)
{
    setObjectName(QStringLiteral("noteMindMap"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    m_skeleton = new QWidget(this);
    auto *spinner = new ArcSpinner(NoteLook::kAccent, 28, 2, 2, m_skeleton);
    spinner->setObjectName(QStringLiteral("mindMapSpinner"));
    // Runs refresh directly inside the emit, so the label and the map are up to date when the
    // emitting call returns, whichever child caused the change. While loading, refresh does
    // nothing.
    connect(this, &MindMapBlock::zoomChanged, this, [this] { refresh(); });
    PostFrame::afterNextPaint(this, [this] { init(); });
}

MindMapBlock::~MindMapBlock() = default;

QPointF MindMapBlock::panOffset() const
{
    // Before init there is no canvas, and the offset is zero.
    return m_canvas ? m_canvas->pan() : QPointF();
}

int MindMapBlock::mapHeight() const
{
    const QWidget *w = window();
    // The map's height follows the window's. A block that is itself the window takes 700 instead,
    // since its own height would otherwise depend on itself.
    return MindMapZoom::mapHeight(w && w != this ? w->height() : 700);
}

QSize MindMapBlock::sizeHint() const
{
    return QSize(400, heightForWidth(400));
}

int MindMapBlock::heightForWidth(int) const
{
    // The width plays no part. A map height of 500 gives 516 while loading and 560 once the
    // toolbar is there, which is why init ends with updateGeometry.
    return mapHeight() + (m_loading ? 0 : kToolbarHeight) + 2 * kMargin;
}

void MindMapBlock::init()
{
    // Keeps a second call from building a second set of children.
    if (!m_loading)
        return;
    const NoteLook look = NoteLook::of(m_papercraft, layoutDirection() == Qt::RightToLeft);
    const AppLocalizations &t = CurrentTexts::of(this);
    m_canvas = new MindMapCanvas(this, m_root, m_family);
    m_shield = new MindMapShield(this, look);
    m_shield->setText(t.noteMapExplore());
    m_shield->setAccessibleName(t.noteMapExplore());
    connect(m_shield, &QAbstractButton::clicked, this, [this] { setInteractive(true); });

    auto *done = new PaintedButton(
        [look](QPainter &p, const QRectF &r, bool hovered) {
            // The look is captured by value because the painter runs long after init has returned.
            p.setPen(QPen(NoteLook::kAccent, 1));
            p.setBrush(hovered ? Colors::atOpacity(NoteLook::kAccent, 0.15) : Colors::atOpacity(look.panel(), 0.95));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
        },
        this);
    done->setObjectName(QStringLiteral("mindMapDone"));
    done->setText(t.noteMapDone());
    done->setAccessibleName(t.noteMapDone());
    {
        auto *row = new QLabel(done);
        // Lets presses through to the chip, which would otherwise lose them to its own label.
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->setTextFormat(Qt::PlainText);
        row->setText(QStringLiteral("\u2713 ") + t.noteMapDone());
        row->setFont(look.font(12, QFont::DemiBold));
        row->setStyleSheet(QStringLiteral("color: %1;").arg(NoteLook::kAccent.name()));
        row->adjustSize();
        // 12 pixels on each side of the label, whose size adjustSize has just settled.
        done->resize(row->width() + 24, 28);
        row->move(12, (28 - row->height()) / 2);
    }
    connect(done, &QAbstractButton::clicked, this, [this] { setInteractive(false); });
    m_done = done;

    auto toolButton = [this, look](const QString &label, const char *name) {
        auto *b = new PaintedButton(
            [look, label](QPainter &p, const QRectF &r, bool hovered) {
                // The length of the label picks the style: the one-character signs get a large
                // glyph and a hover patch, a longer label a small text in an outline.
                if (label.size() > 1) {
                    p.setPen(QPen(look.panelText(), 1));
                    p.setBrush(Qt::NoBrush);
                    p.drawRoundedRect(r.adjusted(0.5, 4.5, -0.5, -4.5), 6, 6);
                } else if (hovered) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(Colors::atOpacity(look.panelText(), 0.12));
                    p.drawRoundedRect(r, 8, 8);
                }
                p.setPen(look.panelText());
                p.setFont(look.font(label.size() > 1 ? 12 : 18, QFont::DemiBold));
                p.drawText(r, Qt::AlignCenter, label);
            },
            this);
        b->setObjectName(QLatin1String(name));
        b->setText(label);
        b->setAccessibleName(label);
        return b;
    };
    m_minus = toolButton(QStringLiteral("\u2212"), "mindMapZoomOut");
    m_plus = toolButton(QStringLiteral("+"), "mindMapZoomIn");
    m_reset = toolButton(QStringLiteral("Reset"), "mindMapReset");
    connect(m_minus, &QAbstractButton::clicked, this, &MindMapBlock::zoomOut);
    connect(m_plus, &QAbstractButton::clicked, this, &MindMapBlock::zoomIn);
    connect(m_reset, &QAbstractButton::clicked, this, &MindMapBlock::resetZoom);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("mindMapPercent"));
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setAlignment(Qt::AlignCenter);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    m_percent->setFont(mono);
    m_percent->setStyleSheet(QStringLiteral("color: %1;").arg(look.panelText().name(QColor::HexArgb)));

    // The spinner is the skeleton's child and goes with it. The pointer must be null and m_loading
    // false before refresh, or refresh would return at once and placeChildren would still place
    // the skeleton.
    delete m_skeleton;
    m_skeleton = nullptr;
    m_loading = false;
    // Children added to a parent that is already visible stay hidden until shown. Shield and chip
    // are both shown here, and refresh then hides the one that doesn't fit the mode before
    // anything paints.
    for (QWidget *w : {static_cast<QWidget *>(m_canvas), static_cast<QWidget *>(m_shield), static_cast<QWidget *>(m_done),
                       static_cast<QWidget *>(m_minus), static_cast<QWidget *>(m_plus), static_cast<QWidget *>(m_reset),
                       static_cast<QWidget *>(m_percent)})
        w->show();
    watchScrolling();
    refresh();
    updateGeometry();
}

void MindMapBlock::refresh()
{
    // Until init has run, the children used below are still null.
    if (m_loading)
        return;
    m_percent->setText(QString::number(m_zoom.percent()) + u'%');
    m_shield->setVisible(!m_zoom.interactive());
    m_done->setVisible(m_zoom.interactive());
    // While locked, the canvas also lets the mouse through, besides being covered by the shield.
    m_canvas->setAttribute(Qt::WA_TransparentForMouseEvents, !m_zoom.interactive());
    placeChildren();
    m_canvas->update();
    update();
}

// Places either the skeleton or the finished children, never both. It runs on each resize and
// refresh.
void MindMapBlock::placeChildren()
{
    const int map = mapHeight();
    if (m_skeleton) {
        m_skeleton->setGeometry(1, kMargin + 1, width() - 2, map - 2);
        if (QWidget *spinner = m_skeleton->findChild<QWidget *>(QStringLiteral("mindMapSpinner")))
            spinner->move((m_skeleton->width() - spinner->width()) / 2, (m_skeleton->height() - spinner->height()) / 2);
        return;
    }
    if (!m_canvas)
        return;
    // Inset by one pixel for the frame at the top and sides. Its bottom, 8 + 1 + map - 1, is
    // exactly where the toolbar begins.
    const QRect area(1, kMargin + 1, width() - 2, map - 1);
    m_canvas->setGeometry(area);
    m_shield->setGeometry(area);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_done->move(rtl ? area.left() + 8 : area.right() - 8 - m_done->width(), area.top() + 8);
    // The order matters: the shield must lie over the canvas, and the chip over both.
    m_shield->raise();
    m_done->raise();
    const int barTop = kMargin + map;
    const int rowWidth = 32 + 48 + 32 + 12 + 56;
    // The row is 180 wide. In a block of 400 it starts at 110: minus at 110, percentage at 142,
    // plus at 190, Reset at 234 after its gap of 12, ending at 290 with 110 left over.
    int x = (width() - rowWidth) / 2;
    const int y = barTop + (kToolbarHeight - 32) / 2;
    // The row reads "−", the percentage, "+", then "Reset", whatever the language's direction.
    m_minus->setGeometry(x, y, 32, 32);
    m_percent->setGeometry(x + 32, y, 48, 32);
    m_plus->setGeometry(x + 80, y, 32, 32);
    m_reset->setGeometry(x + 124, y, 56, 32);
}

void MindMapBlock::setInteractive(bool interactive)
{
    // A false result ends the call with no refresh and no signal, so the scroll and leave handlers
    // can call this without asking for the mode first.
    if (!m_zoom.setInteractive(interactive))
        return;
    refresh();
    // The shield has just been hidden, so the keyboard focus goes to the map it covered.
    if (interactive)
        m_canvas->setFocus();
    Q_EMIT modeChanged(interactive);
}

void MindMapBlock::zoomIn()
{
    const int before = m_zoom.percent();
    m_zoom.zoomIn();
    // A step that leaves the percentage alone, as at a limit, sends no signal.
    if (m_zoom.percent() != before)
        Q_EMIT zoomChanged(m_zoom.percent());
}

void MindMapBlock::zoomOut()
{
    const int before = m_zoom.percent();
    m_zoom.zoomOut();
    if (m_zoom.percent() != before)
        Q_EMIT zoomChanged(m_zoom.percent());
}

// Resets the scale only; the canvas keeps the pan it has.
void MindMapBlock::resetZoom()
{
    const int before = m_zoom.percent();
    m_zoom.resetZoom();
    if (m_zoom.percent() != before)
        Q_EMIT zoomChanged(m_zoom.percent());
}

// Finds the nearest scroll area above the block and locks the map whenever that area's vertical
// position changes, by hand or by code.
void MindMapBlock::watchScrolling()
{
    QAbstractScrollArea *area = nullptr;
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    // Still the same area: connecting again would call the handler twice for each scroll.
    if (area == m_scrollArea)
        return;
    disconnect(m_scrolling);
    m_scrollArea = area;
    if (area)
        m_scrolling = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { setInteractive(false); });
}

void MindMapBlock::paintEvent(QPaintEvent *)
{
    const NoteLook look = NoteLook::of(m_papercraft, layoutDirection() == Qt::RightToLeft);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int map = mapHeight();
    // The half pixels put the centre of the one-pixel pen on whole pixels, so the line stays
    // sharp.
    const QRectF frame(0.5, kMargin + 0.5, width() - 1, map + (m_loading ? 0 : kToolbarHeight) - 1);
    QPainterPath shape;
    shape.addRoundedRect(frame, kRadius, kRadius);
    if (!m_loading) {
        p.save();
        // The clip rounds the toolbar's lower corners to the frame. It is lifted again before the
        // outline is drawn, since it would cut off the outer half of the line.
        p.setClipPath(shape);
        const QRectF bar(frame.left(), kMargin + map, frame.width(), kToolbarHeight);
        p.fillRect(bar, look.panel());
        p.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 1), look.blockBorder());
        p.restore();
    }
    p.setPen(QPen(m_zoom.interactive() ? NoteLook::kAccent : look.blockBorder(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void MindMapBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void MindMapBlock::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Qt sends no leave event to a parent when the pointer moves onto one of its children, so
    // crossing to the canvas or the toolbar keeps the map open.
    setInteractive(false);
}

bool MindMapBlock::event(QEvent *event)
{
    // ParentChange reaches only the widget that was itself moved. Show covers a block whose
    // ancestors were put into a scroll area before it was shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchScrolling();
    return QWidget::event(event);
}

#include "widgets/common/cached_backdrop.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

// While any picture is being taken, the paint events it causes say nothing about changes.
int g_taking = 0;

} // namespace

CachedBackdrop::CachedBackdrop(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    m_owner->setAttribute(Qt::WA_OpaquePaintEvent);
    m_owner->installEventFilter(this);
    rewatch();
}

void CachedBackdrop::rewatch()
{
    for (const QPointer<QWidget> &w : std::as_const(m_chain))
        if (w)
            w->removeEventFilter(this);
    m_chain.clear();
    for (QWidget *w = m_owner->isWindow() ? nullptr : m_owner->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_chain.prepend(w);
    }
    m_stale = true;
}

bool CachedBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        if (watched == m_owner || g_taking > 0 || m_stale)
            break;
        auto *w = static_cast<QWidget *>(watched);
        // The owner itself is left out of its parents' paint regions: a repaint right around it
        // is what a change under it looks like.
        const QRect mine(m_owner->mapTo(w, QPoint()), m_owner->size());
        if (static_cast<QPaintEvent *>(event)->region().intersects(mine.adjusted(-1, -1, 1, 1))) {
            m_stale = true;
            // The owner may already have been painted in this pass: once more with a new picture.
            m_owner->update();
        }
        break;
    }
    case QEvent::ParentChange:
        rewatch();
        m_owner->update();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ZOrderChange:
    case QEvent::ScreenChangeInternal:
        m_stale = true;
        // A moved opaque widget may have its old pixels copied along instead of repainted.
        if (event->type() == QEvent::Move)
            m_owner->update();
        break;
    default:
        break;
    }
    return false;
}

void CachedBackdrop::take()
{
    ++m_takes;
    ++g_taking;
    const qreal dpr = m_owner->devicePixelRatioF();
    QImage image((QSizeF(m_owner->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    for (int i = 0; i < m_chain.size(); ++i) {
        QWidget *a = m_chain[i];
        if (!a)
            continue;
        QObject *next = i + 1 < m_chain.size() ? static_cast<QObject *>(m_chain[i + 1]) : m_owner;
        const QPoint at = m_owner->mapTo(a, QPoint());
        const QRect area(at, m_owner->size());
        // Each ancestor's own painting (a window with its background, as the window system
        // draws it), then its children stacked below the next one down, with theirs.
        a->render(&image, QPoint(), QRegion(area), a->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        for (QObject *o : a->children()) {
            if (o == next)
                break;
            auto *c = qobject_cast<QWidget *>(o);
            if (!c || c->isWindow() || !c->isVisible() || !c->geometry().intersects(area))
                continue;
            const QRect part = area.intersected(c->geometry()).translated(-c->pos());
            c->render(&image, c->pos() + part.topLeft() - at, QRegion(part), QWidget::DrawChildren);
        }
    }
    --g_taking;
    m_picture = std::move(image);
    m_stale = false;
}

void CachedBackdrop::paint(QPainter &painter, const QRect &rect)
{
    if (m_stale || m_picture.size() != (QSizeF(m_owner->size()) * m_owner->devicePixelRatioF()).toSize())
        take();
    const QRect r = rect.isNull() ? m_owner->rect() : rect.intersected(m_owner->rect());
    const qreal dpr = m_picture.devicePixelRatio();
    // Replaces the owner's old pixels, also where nothing lies under it.
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(r), m_picture, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    painter.setCompositionMode(mode);
}

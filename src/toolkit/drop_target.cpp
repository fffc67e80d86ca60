/*
 * Filters a widget's drag events and hands what it accepts to the callbacks. takes() decides for
 * entry, move and drop alike, with an in-app payload going before files. Hover is reported along
 * the way and cleared on leave and on drop, before anything is delivered.
 */
#include "toolkit/drop_target.h"

#include "toolkit/adaptive_draggable.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

DropTarget::DropTarget(QWidget *target, Callbacks callbacks)
    : QObject(target)
    , m_callbacks(std::move(callbacks))
{
    // Without this Qt sends the widget no drag events, and the filter would have nothing to see.
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList DropTarget::localFiles(const QMimeData *mime)
{
    QStringList out;
    if (!mime || !mime->hasUrls())
        return out;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            out.append(url.toLocalFile());
    return out;
}

bool DropTarget::takes(const QMimeData *mime, std::optional<QPointF> position) const
{
    // Once there is a payload the answer is final: a refused payload is not tried again as files.
    // Without a position, willAcceptAt is not asked.
    if (const std::optional<QVariant> payload = AdaptiveDraggable::payloadOf(mime))
        return m_callbacks.onAccept && (!m_callbacks.willAccept || m_callbacks.willAccept(*payload))
            && (!position || !m_callbacks.willAcceptAt || m_callbacks.willAcceptAt(*payload, *position));
    return m_callbacks.onFiles && !localFiles(mime).isEmpty();
}

bool DropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const bool entering = event->type() == QEvent::DragEnter;
        const bool ok = takes(drag->mimeData(), drag->position());
        // Only a target that took the drag's entry hears its moves, so the entry is taken for
        // what may land anywhere here; each move then says whether it may land there.
        if (ok || (entering && takes(drag->mimeData(), std::nullopt)))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // onHover is told on entry only and is not updated by moves; onHoverAt follows every move.
        // A payload that fits elsewhere in the widget thus enters with onHover(false), although
        // the entry is accepted.
        if (entering && m_callbacks.onHover)
            m_callbacks.onHover(ok);
        if (m_callbacks.onHoverAt)
            m_callbacks.onHoverAt(ok ? std::optional<QPointF>(drag->position()) : std::nullopt);
        return true;
    }
    case QEvent::DragLeave:
        if (m_callbacks.onHover)
            m_callbacks.onHover(false);
        if (m_callbacks.onHoverAt)
            m_callbacks.onHoverAt(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (m_callbacks.onHover)
            m_callbacks.onHover(false);
        if (m_callbacks.onHoverAt)
            m_callbacks.onHoverAt(std::nullopt);
        // Asked again at the drop's own position, because the entry may have been accepted for
        // another part of the widget.
        if (!takes(drop->mimeData(), drop->position())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // takes() returned true, so the callback matching the kind is known to be set, and neither
        // branch tests it again.
        if (const std::optional<QVariant> payload = AdaptiveDraggable::payloadOf(drop->mimeData()))
            m_callbacks.onAccept(*payload, drop->position());
        else
            m_callbacks.onFiles(localFiles(drop->mimeData()));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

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

bool DropTarget::takes(const QMimeData *mime) const
{
    if (const std::optional<QVariant> payload = AdaptiveDraggable::payloadOf(mime))
        return m_callbacks.onAccept && (!m_callbacks.willAccept || m_callbacks.willAccept(*payload));
    return m_callbacks.onFiles && !localFiles(mime).isEmpty();
}

bool DropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const bool ok = takes(drag->mimeData());
        if (ok)
            drag->acceptProposedAction();
        else
            drag->ignore();
        if (event->type() == QEvent::DragEnter && m_callbacks.onHover)
            m_callbacks.onHover(ok);
        return true;
    }
    case QEvent::DragLeave:
        if (m_callbacks.onHover)
            m_callbacks.onHover(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (m_callbacks.onHover)
            m_callbacks.onHover(false);
        if (!takes(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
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

#include "toolkit/adaptive_draggable.h"

#include "utils/reset_registry.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDrag>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStackedLayout>

#include <cmath>
#include <utility>

namespace {

int g_running = 0;
int g_nextPayload = 1;

QHash<int, QVariant> &payloads()
{
    static QHash<int, QVariant> map;
    return map;
}

AdaptiveDraggable::DragRunner &runner()
{
    static AdaptiveDraggable::DragRunner run;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("AdaptiveDraggable runner"), [] { run = {}; });
    return run;
}

} // namespace

PointerKind pointerKindOf(const QPointerEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    if (!device)
        return PointerKind::mouse;
    switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
    case QInputDevice::DeviceType::TouchPad:
        return PointerKind::mouse;
    case QInputDevice::DeviceType::TouchScreen:
        return PointerKind::touch;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
        return PointerKind::stylus;
    default:
        return PointerKind::other;
    }
}

double DragStartRecognizer::slopFor(PointerKind kind, std::optional<double> touchSlop)
{
    if (kind == PointerKind::mouse)
        return kMouseSlop;
    return touchSlop.value_or(kDefaultTouchSlop);
}

bool DragStartRecognizer::press(QPointF position, PointerKind kind, Qt::MouseButtons buttons,
                                const std::function<bool()> &canStartDrag, std::optional<int> maxDrags, int running,
                                std::optional<double> touchSlop)
{
    m_tracking = false;
    if (canStartDrag && !canStartDrag())
        return false;
    if (buttons != Qt::LeftButton)
        return false;
    if (maxDrags && running >= *maxDrags)
        return false;
    m_tracking = true;
    m_origin = position;
    m_slop = slopFor(kind, touchSlop);
    return true;
}

bool DragStartRecognizer::move(QPointF position)
{
    if (!m_tracking)
        return false;
    const QPointF d = position - m_origin;
    if (std::hypot(d.x(), d.y()) <= m_slop)
        return false;
    m_tracking = false;
    return true;
}

AdaptiveDraggable::AdaptiveDraggable(Config config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    if (m_config.child) {
        m_stack->addWidget(m_config.child);
        watch(m_config.child);
    }
    if (m_config.childWhenDragging)
        m_stack->addWidget(m_config.childWhenDragging);
    if (m_config.feedback)
        m_config.feedback->hide();
}

AdaptiveDraggable::~AdaptiveDraggable()
{
    if (m_dragging)
        --g_running;
}

std::optional<QVariant> AdaptiveDraggable::payloadOf(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(QLatin1String(kMimeType)))
        return std::nullopt;
    const auto it = payloads().constFind(mime->data(QLatin1String(kMimeType)).toInt());
    if (it == payloads().constEnd())
        return std::nullopt;
    return *it;
}

void AdaptiveDraggable::setDragRunner(DragRunner run)
{
    runner() = std::move(run);
}

void AdaptiveDraggable::watch(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *inner : widget->findChildren<QWidget *>())
        inner->installEventFilter(this);
}

bool AdaptiveDraggable::pressed(const QMouseEvent &event, QPointF position)
{
    const bool admitted = m_recognizer.press(position, pointerKindOf(&event), event.buttons(), m_config.canStartDrag,
                                             m_config.maxSimultaneousDrags, g_running, m_config.touchSlop);
    m_lastGlobal = event.globalPosition();
    m_sinceMove.start();
    return admitted;
}

// True when this move began a drag.
bool AdaptiveDraggable::moved(const QMouseEvent &event, QPointF position)
{
    if (m_sinceMove.isValid() && m_sinceMove.elapsed() > 0)
        m_velocity = (event.globalPosition() - m_lastGlobal) * (1000.0 / static_cast<double>(m_sinceMove.elapsed()));
    m_lastGlobal = event.globalPosition();
    m_sinceMove.restart();
    if (!m_recognizer.move(position))
        return false;
    m_dropRelease = true;
    beginDrag(event.globalPosition());
    return true;
}

bool AdaptiveDraggable::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || m_dragging)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressAdmitted = pressed(*mouse, widget->mapTo(this, mouse->position().toPoint()));
        m_pressSeen = true;
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (moved(*mouse, widget->mapTo(this, mouse->position().toPoint())))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        m_recognizer.release();
        // The press became a drag: it is no click of the child.
        if (std::exchange(m_dropRelease, false)) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setDown(false);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AdaptiveDraggable::mousePressEvent(QMouseEvent *event)
{
    // A press the child let through was seen already; it is asked about once.
    const bool admitted = std::exchange(m_pressSeen, false) ? m_pressAdmitted : pressed(*event, event->position());
    // A press that is no drag stays with whatever lies below.
    if (!admitted)
        event->ignore();
}

void AdaptiveDraggable::mouseMoveEvent(QMouseEvent *event)
{
    moved(*event, event->position());
}

void AdaptiveDraggable::mouseReleaseEvent(QMouseEvent *event)
{
    m_recognizer.release();
    QWidget::mouseReleaseEvent(event);
}

void AdaptiveDraggable::showDragging(bool dragging)
{
    m_dragging = dragging;
    if (m_config.childWhenDragging)
        m_stack->setCurrentWidget(dragging ? m_config.childWhenDragging : m_config.child);
}

void AdaptiveDraggable::beginDrag(QPointF globalPosition)
{
    QPointer<AdaptiveDraggable> self(this);
    const QPoint grabPoint = m_recognizer.origin().toPoint();
    QWidget *look = m_config.feedback ? m_config.feedback : m_config.child;
    const QPixmap picture = look ? look->grab() : grab();

    const int id = g_nextPayload++;
    payloads().insert(id, m_config.data);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kMimeType), QByteArray::number(id));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->setHotSpot(grabPoint);

    ++g_running;
    showDragging(true);
    if (m_config.onDragStarted)
        m_config.onDragStarted();
    const Qt::DropAction action = runner() ? runner()(drag) : drag->exec(Qt::MoveAction);
    payloads().remove(id);
    --g_running;
    if (!self)
        return;
    showDragging(false);
    DragEnd end;
    end.velocity = m_velocity;
    end.offset = QPointF(QCursor::pos() - grabPoint);
    end.wasAccepted = action != Qt::IgnoreAction;
    if (m_config.onDragEnd)
        m_config.onDragEnd(end);
    if (!end.wasAccepted && m_config.onDraggableCanceled)
        m_config.onDraggableCanceled(end.velocity, end.offset);
    Q_UNUSED(globalPosition);
}

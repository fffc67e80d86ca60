/*
 * Turns mouse presses on a watched widget into QDrag runs. The event filter hands a press to
 * pressed(), which fetches the config and arms the recognizer; moved() then waits for the slop and
 * calls begin(), while startNow() gets there without one. begin() blocks until the drop and then
 * reports through the config's callbacks, any of which may destroy the element. In-app payloads
 * stay in a process-wide table and the mime data carries just their number, so payloadOf() finds a
 * value only while its drag runs.
 */
#include "toolkit/adaptive_draggable.h"

#include "utils/reset_registry.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

#include <cmath>
#include <utility>

namespace {

// Starts at 1 because begin() uses 0 for a drag that stored no payload.
int g_nextPayload = 1;

QHash<int, QVariant> &payloads()
{
    static QHash<int, QVariant> map;
    return map;
}

AdaptiveDraggable::DragRunner &runner()
{
    static AdaptiveDraggable::DragRunner run;
    // Registered once, on the first use of the runner; the reset puts back the empty runner, with
    // which begin() calls QDrag::exec.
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

// A touch slop does not affect the mouse: with 24 given, a mouse still gets 4 and a finger 24;
// with none given the finger gets 18.
double DragStartRecognizer::slopFor(PointerKind kind, std::optional<double> touchSlop)
{
    if (kind == PointerKind::mouse)
        return kMouseSlop;
    return touchSlop.value_or(kDefaultTouchSlop);
}

bool DragStartRecognizer::press(QPointF position, PointerKind kind, Qt::MouseButtons buttons,
                                const std::function<bool()> &canStartDrag, std::optional<int> maxDrags, int running,
                                std::optional<double> touchSlop, std::optional<double> anySlop)
{
    m_tracking = false;
    // Asked before the button and count checks, so the callback also runs for presses that those
    // then refuse.
    if (canStartDrag && !canStartDrag())
        return false;
    // Compares the whole set of held buttons: a left press while the right button is down is
    // refused too.
    if (buttons != Qt::LeftButton)
        return false;
    // A limit of 0 refuses even with nothing running, since 0 >= 0; a limit of 1 refuses while one
    // drag runs.
    if (maxDrags && running >= *maxDrags)
        return false;
    m_tracking = true;
    m_origin = position;
    m_slop = anySlop ? *anySlop : slopFor(kind, touchSlop);
    return true;
}

bool DragStartRecognizer::move(QPointF position)
{
    if (!m_tracking)
        return false;
    const QPointF d = position - m_origin;
    // Measured from the press, not along the path. With a slop of 4, a move to (0, 4) is exactly 4
    // and stays a press, while (3, 3) is about 4.24 and starts the drag.
    if (std::hypot(d.x(), d.y()) <= m_slop)
        return false;
    m_tracking = false;
    return true;
}

AdaptiveDraggable::AdaptiveDraggable(QWidget *widget, ConfigAt configAt)
    : QObject(widget)
    , m_widget(widget)
    , m_configAt(std::move(configAt))
{
    widget->installEventFilter(this);
}

void AdaptiveDraggable::watchFirst()
{
    if (!m_widget)
        return;
    // Qt asks the filter installed last first, so removing and installing again moves this one to
    // the front.
    m_widget->removeEventFilter(this);
    m_widget->installEventFilter(this);
}

std::optional<QVariant> AdaptiveDraggable::payloadOf(const QMimeData *mime)
{
    if (!mime || !mime->hasFormat(QLatin1String(kMimeType)))
        return std::nullopt;
    // Data that is no number converts to 0, which is never a key of the table, so it ends as no
    // payload.
    const auto it = payloads().constFind(mime->data(QLatin1String(kMimeType)).toInt());
    if (it == payloads().constEnd())
        return std::nullopt;
    return *it;
}

double AdaptiveDraggable::platformSlop()
{
    return QApplication::startDragDistance();
}

void AdaptiveDraggable::setDragRunner(DragRunner run)
{
    runner() = std::move(run);
}

void AdaptiveDraggable::pressed(const QMouseEvent &event)
{
    // A drag's own release may never come back from the platform: each press starts afresh.
    m_dropRelease = false;
    // startNow() relies on this flag: it holds from a press of the primary button alone until the
    // release or the start of a drag.
    m_held = event.buttons() == Qt::LeftButton;
    m_pressAt = event.position().toPoint();
    m_config = m_configAt ? m_configAt(event, m_pressAt) : std::nullopt;
    // Ends the tracking of an earlier press, which would otherwise go on when nothing lies under
    // this one.
    m_recognizer.release();
    if (m_config)
        m_recognizer.press(m_pressAt, pointerKindOf(&event), event.buttons(), m_config->canStartDrag,
                           m_config->maxSimultaneousDrags, m_running, m_touchSlop, m_config->slop);
    m_lastGlobal = event.globalPosition();
    m_velocity = {};
    m_sinceMove.start();
}

// True when this move began a drag.
bool AdaptiveDraggable::moved(const QMouseEvent &event)
{
    // Pixels per second: 6 pixels in 12 ms give 6 * 1000 / 12 = 500. Two moves within the same
    // millisecond keep the last velocity, which avoids a division by zero.
    if (m_sinceMove.isValid() && m_sinceMove.elapsed() > 0)
        m_velocity = (event.globalPosition() - m_lastGlobal) * (1000.0 / static_cast<double>(m_sinceMove.elapsed()));
    m_lastGlobal = event.globalPosition();
    m_sinceMove.restart();
    if (!m_config || !m_recognizer.move(event.position()))
        return false;
    begin(*m_config);
    return true;
}

bool AdaptiveDraggable::startNow(const Config &config)
{
    if (!m_held || !m_widget)
        return false;
    // The recognizer is bypassed here, so its limit and callback checks are repeated for this
    // config.
    if (config.maxSimultaneousDrags && m_running >= *config.maxSimultaneousDrags)
        return false;
    if (config.canStartDrag && !config.canStartDrag())
        return false;
    begin(config);
    return true;
}

bool AdaptiveDraggable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressed(*static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseMove:
        if (moved(*static_cast<QMouseEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        m_recognizer.release();
        m_held = false;
        // The press became a drag: it is no click of the widget.
        if (std::exchange(m_dropRelease, false))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AdaptiveDraggable::begin(Config config)
{
    // Cleared before anything can run events, so the same press cannot start a second drag through
    // startNow().
    m_held = false;
    m_recognizer.release();
    QWidget *widget = m_widget;
    if (!widget)
        return;
    int id = 0;
    QMimeData *mime = nullptr;
    if (config.mimeData) {
        mime = config.mimeData();
        // Returns before the count and m_dropRelease change, so the release still reaches the
        // widget as a click.
        if (!mime)
            return;
    } else {
        id = g_nextPayload++;
        payloads().insert(id, config.data);
        mime = new QMimeData;
        mime->setData(QLatin1String(kMimeType), QByteArray::number(id));
    }
    const Feedback look = config.feedback ? config.feedback(m_pressAt) : Feedback{widget->grab(), m_pressAt};
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(mime);
    if (!look.picture.isNull())
        drag->setPixmap(look.picture);
    drag->setHotSpot(look.hotSpot);

    // The callbacks and the drag's own event loop may destroy this element. From here on members
    // are touched only after this pointer was checked.
    QPointer<AdaptiveDraggable> self(this);
    ++m_running;
    m_dropRelease = true;
    if (config.onDragStarted)
        config.onDragStarted();
    // The first allowed of move, copy and link becomes the default action.
    const Qt::DropAction preferred = config.actions.testFlag(Qt::MoveAction) ? Qt::MoveAction
        : config.actions.testFlag(Qt::CopyAction)                            ? Qt::CopyAction
                                                                             : Qt::LinkAction;
    Qt::DropAction action = Qt::IgnoreAction;
    if (self && drag)
        action = runner() ? runner()(drag) : drag->exec(config.actions, preferred);
    // Done before the check of `self`: the table outlives the element and would otherwise keep the
    // payload.
    if (id)
        payloads().remove(id);
    // The element went during the drag: nothing of it is left to count or to tell.
    if (!self)
        return;
    --m_running;
    if (drag)
        drag->deleteLater();
    DragEnd end;
    end.velocity = m_velocity;
    // The cursor minus the hot spot is the picture's corner: a cursor at (300, 200) with hot spot
    // (10, 5) gives (290, 195).
    end.offset = QPointF(QCursor::pos() - look.hotSpot);
    end.wasAccepted = action != Qt::IgnoreAction;
    end.action = action;
    // onDragEnd may destroy the element, so only the local `config` and `end` are used from here.
    if (config.onDragEnd)
        config.onDragEnd(end);
    if (!end.wasAccepted && config.onDraggableCanceled)
        config.onDraggableCanceled(end.velocity, end.offset);
}

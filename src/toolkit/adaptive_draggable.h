#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

class QDrag;
class QMimeData;
class QMouseEvent;
class QPointerEvent;
class QWidget;

enum class PointerKind { mouse, touch, stylus, other };

// The kind of pointer an event came from; a mouse when the event names no device.
PointerKind pointerKindOf(const QPointerEvent *event);

// When a press becomes a drag: after the pointer has travelled strictly more than its slop
// in a straight line from where it went down (4 pixels for a mouse, the device's touch slop
// or 18 for the rest, or one slop given for every pointer). The drag's own start callback is
// asked once, at the press.
class DragStartRecognizer
{
public:
    static constexpr double kMouseSlop = 4.0;
    static constexpr double kDefaultTouchSlop = 18.0;

    static double slopFor(PointerKind kind, std::optional<double> touchSlop = std::nullopt);

    // Answers whether the press is admitted: the primary button alone, dragging not disabled
    // (`maxDrags` 0, or as many drags running), and `canStartDrag` (absent means yes).
    bool press(QPointF position, PointerKind kind, Qt::MouseButtons buttons, const std::function<bool()> &canStartDrag,
               std::optional<int> maxDrags = std::nullopt, int running = 0,
               std::optional<double> touchSlop = std::nullopt, std::optional<double> anySlop = std::nullopt);
    // True once, on the move that passes the slop.
    bool move(QPointF position);
    void release() { m_tracking = false; }
    bool isTracking() const { return m_tracking; }
    QPointF origin() const { return m_origin; }

private:
    bool m_tracking = false;
    QPointF m_origin;
    double m_slop = kMouseSlop;
};

// The app's one way to drag something, inside the app or out to other applications, by mouse,
// finger or pen. It watches the presses of a widget and asks, at each press, what lies there to
// drag; the press becomes a drag once the pointer went past its slop (DragStartRecognizer).
// The widget keeps its presses: one that never becomes a drag is still its click, and the
// release of one that did is no click. Drop targets (DropTarget) take the payload.
class AdaptiveDraggable : public QObject
{
    Q_OBJECT
public:
    struct DragEnd {
        QPointF velocity; // pixels per second at the end
        QPointF offset;   // the feedback's top-left corner on the screen
        bool wasAccepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    // What follows the pointer, and its point kept under the pointer.
    struct Feedback {
        QPixmap picture;
        QPoint hotSpot;
    };
    // One thing to drag.
    struct Config {
        QVariant data; // offered to drop targets in the app
        // A drag out to other applications offers this instead of `data`; none when the drag
        // would begin: nothing is dragged.
        std::function<QMimeData *()> mimeData;
        Qt::DropActions actions = Qt::MoveAction;
        // Made when the drag begins, from where the press went down in the widget; absent: a
        // picture of the widget held where it was taken.
        std::function<Feedback(QPoint grabPoint)> feedback;
        // How many drags of this element may run at once; 0 disables dragging.
        std::optional<int> maxSimultaneousDrags;
        std::function<void()> onDragStarted;
        std::function<void(const DragEnd &)> onDragEnd;
        std::function<void(QPointF velocity, QPointF offset)> onDraggableCanceled;
        // Asked once per press; false: that press never drags.
        std::function<bool()> canStartDrag;
        // The slop of every pointer instead of its kind's: a view where a tap must stay a tap
        // up to the desktop's own drag distance (`platformSlop`).
        std::optional<double> slop;
    };
    // What a press at `position` (in the widget) would drag; none: nothing there drags.
    using ConfigAt = std::function<std::optional<Config>(const QMouseEvent &press, QPoint position)>;

    static constexpr const char *kMimeType = "application/x-tavora-draggable";
    // The desktop's drag distance (QApplication::startDragDistance).
    static double platformSlop();

    AdaptiveDraggable(QWidget *widget, ConfigAt configAt);

    // The device's touch slop, when it gives one.
    void setTouchSlop(std::optional<double> slop) { m_touchSlop = slop; }
    // Puts this element's watch before the event filters the widget got since, so a view's own
    // pointer handling sees a press only after this element did.
    void watchFirst();
    bool isDragging() const { return m_running > 0; }
    // Drags `config` now, from the press still held (a long press): false when no primary press
    // is held, or `config` refuses.
    bool startNow(const Config &config);

    // The payload an in-app drag carries; none for other drags.
    static std::optional<QVariant> payloadOf(const QMimeData *mime);

    // Tests run drags without a desktop: the runner stands in for QDrag::exec.
    using DragRunner = std::function<Qt::DropAction(QDrag *drag)>;
    static void setDragRunner(DragRunner runner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressed(const QMouseEvent &event);
    bool moved(const QMouseEvent &event);
    // Runs on a copy: a press during the drag may replace what the element holds.
    void begin(Config config);

    QPointer<QWidget> m_widget;
    ConfigAt m_configAt;
    std::optional<Config> m_config;
    std::optional<double> m_touchSlop;
    DragStartRecognizer m_recognizer;
    // Drags of this element running now; a drag that outlives its element is no longer counted.
    int m_running = 0;
    bool m_held = false;
    bool m_dropRelease = false;
    QPoint m_pressAt;
    QPointF m_lastGlobal;
    QPointF m_velocity;
    QElapsedTimer m_sinceMove;
};

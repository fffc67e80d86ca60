#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QDrag;
class QPointerEvent;
class QMimeData;
class QStackedLayout;

enum class PointerKind { mouse, touch, stylus, other };

// The kind of pointer an event came from; a mouse when the event names no device.
PointerKind pointerKindOf(const QPointerEvent *event);

// When a press becomes a drag: after the pointer has travelled strictly more than its slop
// in a straight line from where it went down (4 pixels for a mouse, the device's touch slop
// or 18 for the rest). The drag's own start callback is asked once, at the press.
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
               std::optional<double> touchSlop = std::nullopt);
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

// The app's draggable element for moving things inside the app by mouse or touch: shows
// `child` in place, offers `data` to drop targets (DropTarget) and draws `feedback` under the
// pointer, the grab point kept where the press was.
class AdaptiveDraggable : public QWidget
{
    Q_OBJECT
public:
    struct DragEnd {
        QPointF velocity; // pixels per second at the end
        QPointF offset;   // the feedback's top-left corner in global coordinates
        bool wasAccepted = false;
    };
    struct Config {
        QWidget *child = nullptr;
        QWidget *feedback = nullptr; // drawn from, never shown itself; the child when absent
        QVariant data;
        QWidget *childWhenDragging = nullptr;
        std::optional<int> maxSimultaneousDrags;
        std::function<void()> onDragStarted;
        std::function<void(const DragEnd &)> onDragEnd;
        std::function<void(QPointF velocity, QPointF offset)> onDraggableCanceled;
        std::function<bool()> canStartDrag;
        std::optional<double> touchSlop; // the device's, when it gives one
    };

    static constexpr const char *kMimeType = "application/x-tavora-draggable";

    explicit AdaptiveDraggable(Config config, QWidget *parent = nullptr);
    ~AdaptiveDraggable() override;

    bool isDragging() const { return m_dragging; }
    // The payload an in-app drag carries; none for other drags.
    static std::optional<QVariant> payloadOf(const QMimeData *mime);

    // Tests run drags without a desktop: the runner stands in for QDrag::exec.
    using DragRunner = std::function<Qt::DropAction(QDrag *drag)>;
    static void setDragRunner(DragRunner runner);

protected:
    // The child keeps its own presses (a click is still its tap); the element watches them.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void watch(QWidget *widget);
    bool pressed(const QMouseEvent &event, QPointF position);
    bool moved(const QMouseEvent &event, QPointF position);
    void beginDrag(QPointF globalPosition);
    void showDragging(bool dragging);

    Config m_config;
    QStackedLayout *m_stack;
    DragStartRecognizer m_recognizer;
    bool m_dragging = false;
    bool m_dropRelease = false;
    bool m_pressSeen = false;
    bool m_pressAdmitted = false;
    QPointF m_lastGlobal;
    QPointF m_velocity;
    QElapsedTimer m_sinceMove;
};

#pragma once

#include "features/study/swipe_math.h"
#include "toolkit/damped_spring.h"
#include "toolkit/velocity_tracker.h"
#include "utils/made_ahead.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class SwipeCard;
class UnboundedAnimation;

// A number that tells who listens when it changes: the drag progress the card writes and the
// hint's fade reads.
class ProgressValue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    double value() const { return m_value; }
    void setValue(double value);

Q_SIGNALS:
    void valueChanged(double value);

private:
    double m_value = 0;
};

// Lets keys and buttons act on the card it is attached to; does nothing without one.
class SwipeCardController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void swipe(bool know);
    void flip();
    SwipeCard *attached() const { return m_card; }

private:
    friend class SwipeCard;
    QPointer<SwipeCard> m_card;
};

// The test card: two faces turned by a tap, answered by dragging right (know) or left (don't
// know). While dragged it tilts, tints, shows a stamp, deepens its shadow, lets the next card
// rise beneath and ticks once at the commit distance; a release commits or springs back. The
// faces and the peek are painted from pixmaps made once at the window's pixel ratio, so a
// frame moves pictures and repaints no face. It knows nothing of decks or answers.
class SwipeCard : public QWidget
{
    Q_OBJECT
public:
    struct Params {
        QWidget *front = nullptr;
        // Made when the back is first needed (a pointer down or the first turn).
        std::function<QWidget *()> back;
        QWidget *peek = nullptr;
        QWidget *overlay = nullptr;
        SwipeCardController *controller = nullptr;
        ProgressValue *progress = nullptr;
        bool enabled = true;
        bool isPapercraft = false;
        QString knowLabel;
        QString dontKnowLabel;
        std::function<void(bool know, QPointF starPosition)> onCommit;
        std::function<void(bool know)> onFlyOutComplete;
        std::function<void(bool flipped)> onFlipChanged;
        // Where the moving card is painted, so it can leave the card area (the screen's body);
        // none: the card area itself.
        QWidget *flightParent = nullptr;
    };

    static constexpr double kStiffness = 420;
    static constexpr double kDamping = 31.970486389793948;
    static SpringDescription snapSpring() { return {1, kStiffness, kDamping}; }
    static SpringTolerance snapTolerance() { return {0.5, 0.001, 10}; }
    static constexpr int kFlipMs = 300;
    static constexpr int kFadeMs = 120;
    static constexpr double kPerspective = 0.0012;
    static constexpr qreal kRadius = 24;

    explicit SwipeCard(Params params, QWidget *parent = nullptr);
    ~SwipeCard() override;

    // The state a test reads.
    double x() const;
    double y() const;
    double flipValue() const;
    double fade() const;
    bool isDragging() const { return m_dragging; }
    bool isCommitting() const { return m_committing; }
    bool isFlipped() const { return m_flipped; }
    bool isBackMounted() const { return m_back != nullptr; }
    bool isCardEnabled() const { return m_params.enabled; }
    double tiltSign() const { return m_tiltSign; }
    double rawOffset() const { return m_rawY; }
    QWidget *frontFace() const { return m_front; }
    QWidget *peekFace() const { return m_peek; }
    QWidget *backFace() const { return m_back; }
    // The area's width, 0 before a layout.
    double areaWidth() const;

    void setEnabledCard(bool enabled);
    void setController(SwipeCardController *controller);

    // The gestures, as the pointer gives them (also driven by tests). Positions are local to
    // the card, times in milliseconds.
    void pointerDown();
    void dragStart(QPointF local, QPointF global, std::optional<qint64> timeMs);
    void dragUpdate(QPointF global, std::optional<qint64> timeMs);
    void dragEnd(std::optional<double> primaryVelocity);
    void dragCancel();
    void tap();

    void _swipeProgrammatic(bool know);
    void _toggleFlip();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void _ensureBackMounted();
    void snapBack(double velocityX, double velocityY);
    void commit(SwipeMath::Decision decision, double velocityX, double velocityY);
    void onXChanged();
    void onMotion();
    void placeChildren();
    void watch(QObject *object);
    bool atRest() const;
    QImage layer(QWidget *face, QImage &cache);
    // The card's shadow at drag progress t, cut to where it reaches, and where its top left
    // lies from the card's.
    struct Shadow {
        QImage picture;
        QPointF origin;
    };
    Shadow shadowFor(double t);
    // Drag progress as the shadows go by it, in steps of 1 / kShadowSteps.
    static constexpr int kShadowSteps = 20;
    static double shadowStep(double t);
    // A face's picture over its shadow, with a tint over the face (none when clear), and where its
    // top left lies from the card's, made again only when the face, the shadow or the tint
    // changes. A change that keeps the face is made on the pool while the last picture is
    // shown, and taken by a later frame.
    struct Shadowed {
        QImage picture;
        QPointF origin;
        qint64 faceKey = 0;
        qint64 shadowKey = 0;
        QRgb tint = 0;
    };
    struct ShadowedCache {
        Shadowed shown;
        std::optional<MadeAhead<Shadowed>> next;
    };
    const Shadowed &withShadow(const QImage &face, double t, ShadowedCache &cache, const QColor &tint = QColor(Qt::transparent));
    static QImage faceOverShadow(const QImage &shadow, const QImage &face, QPointF faceAt, QSizeF faceSize, const QColor &tint);
    QColor tintFor(double p) const;
    QPointF starPosition(bool know) const;
    // The tint (unless the card's picture has it already) and the stamp.
    void paintFeedback(QPainter &painter, const QRectF &card, double p, bool tint);
    friend class SwipeFlightLayer;
    // The card, its shadow, the peek and the feedback, with the card area's top left at origin.
    void paintCard(QPainter &painter, QPointF origin);
    // Pointer handling shared by the card's own events and those of its faces.
    bool handlePress(QMouseEvent *event, QWidget *target);
    bool handleMove(QMouseEvent *event);
    bool handleRelease(QMouseEvent *event);

    Params m_params;
    // The faces belong to the session's cache, which may drop them before this card goes.
    QPointer<QWidget> m_front;
    QPointer<QWidget> m_peek;
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_back;
    // The screen may let go of its controller before this card goes.
    QPointer<SwipeCardController> m_controller;
    QPointer<QWidget> m_flight;
    UnboundedAnimation *m_x;
    UnboundedAnimation *m_y;
    UnboundedAnimation *m_flip;
    UnboundedAnimation *m_fade;
    bool m_dragging = false;
    bool m_committing = false;
    bool m_flipped = false;
    bool m_reduceMotion = false;
    double m_tiltSign = 1;
    SwipeMath::HapticLatch m_latch;
    QPointF m_dragStartGlobal;
    double m_xAtStart = 0;
    double m_rawAtStart = 0;
    double m_rawY = 0;
    std::optional<VelocityTracker> m_tracker;
    std::optional<SwipeMath::Decision> m_decision;
    // The pointer while it is down, before it is known to be a drag.
    std::optional<QPointF> m_pressGlobal;
    QPointF m_pressLocal;
    QElapsedTimer m_clock;
    bool m_pressWasDrag = false;
    bool m_placing = false;
    QImage m_frontLayer;
    QImage m_backLayer;
    QImage m_peekLayer;
    QHash<int, Shadow> m_shadows;
    ShadowedCache m_peekShadowed;
    ShadowedCache m_faceShadowed;
    // Repaints once a picture made ahead is likely made, for a card held still meanwhile.
    QTimer *m_pickUp = nullptr;
};

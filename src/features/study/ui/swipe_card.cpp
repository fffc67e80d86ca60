/*
 * Lets a card be dragged, thrown off to either side or turned over. Pointer events reach the drag
 * methods through an event filter on the faces or through the card's own handlers. Those methods
 * only set or start four animations (x, y, flip, fade), and each change of value leads to
 * onMotion(), which arranges the faces and repaints. At rest the real widgets are shown; in motion
 * they are hidden and pictures of them are painted, on the flight layer if there is one. A
 * released drag either springs back or commits, and once m_committing is set, drags, flips and
 * swipes are refused.
 */
#include "features/study/ui/swipe_card.h"

#include "config/text_style.h"
#include "features/study/ui/stable_image_widget.h"
#include "platform/haptics.h"
#include "platform/reduce_motion.h"
#include "toolkit/curves.h"
#include "toolkit/paint_effects.h"
#include "toolkit/unbounded_animation.h"
#include "features/study/ui/study_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

#include <cmath>
#include <numbers>
#include <utility>

using SwipeMath::Decision;

namespace {

// How far the pointer must go sideways before a press becomes a drag; exactly 8 is not enough.
constexpr double kSlop = 8;
// A picture made ahead takes well under a frame; half a frame on, it is there to be shown.
constexpr int kPickUpMs = 8;

// Controls inside a face that keep their own taps (buttons, images).
bool keepsTap(QObject *watched, const QWidget *card)
{
    // Climbs from the widget under the pointer up to the card, so a label inside a button counts
    // as the button. The card itself is not tested.
    for (QObject *o = watched; o && o != card; o = o->parent())
        if (qobject_cast<QAbstractButton *>(o) || qobject_cast<StableImageWidget *>(o) || o->property("keepsTap").toBool())
            return true;
    return false;
}

QColor withAlpha(QColor c, double a)
{
    // Held within 0 to 1, the range setAlphaF() accepts.
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

} // namespace

// Paints the card above the screen's body, so a dragged or flying card is not cut at the
// card area's edge; it takes no pointer.
class SwipeFlightLayer : public QWidget
{
public:
    // Lies over the given parent and follows its size through an event filter. That parent must be
    // an ancestor of the card, since paintEvent() maps the card's corner into it with mapTo().
    SwipeFlightLayer(SwipeCard *card, QWidget *parent)
        : QWidget(parent)
        , m_card(card)
    {
        setObjectName(QStringLiteral("swipeFlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The parent still gets every event; this filter only listens.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_card)
            return;
        QPainter painter(this);
        m_card->paintCard(painter, QPointF(m_card->mapTo(parentWidget(), QPoint(0, 0))));
    }

private:
    QPointer<SwipeCard> m_card;
};

void ProgressValue::setValue(double value)
{
    // An equal value sends no signal, so listeners hear of real changes alone.
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

// Without an attached card this does nothing, and the card itself refuses while it is disabled,
// dragged or already leaving.
void SwipeCardController::swipe(bool know)
{
    if (m_card)
        m_card->_swipeProgrammatic(know);
}

void SwipeCardController::flip()
{
    if (m_card)
        m_card->_toggleFlip();
}

SwipeCard::SwipeCard(Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
    , m_x(new UnboundedAnimation(this))
    , m_y(new UnboundedAnimation(this))
    , m_flip(new UnboundedAnimation(this))
    , m_fade(new UnboundedAnimation(this, 1))
    , m_pickUp(new QTimer(this))
{
    // One repaint a moment later, to fetch a picture that was still being made when the last frame
    // was painted. The flight layer is a separate widget and needs its own update.
    m_pickUp->setSingleShot(true);
    m_pickUp->setInterval(kPickUpMs);
    connect(m_pickUp, &QTimer::timeout, this, [this] {
        update();
        if (m_flight)
            m_flight->update();
    });
    setObjectName(QStringLiteral("card"));
    m_clock.start();
    // Only x drives the swipe progress; it is brought up to date before the repaint is asked for.
    connect(m_x, &UnboundedAnimation::valueChanged, this, [this] {
        onXChanged();
        onMotion();
    });
    for (UnboundedAnimation *a : {m_y, m_flip, m_fade})
        connect(a, &UnboundedAnimation::valueChanged, this, &SwipeCard::onMotion);
    // atRest() also asks whether the flip is still animating, which can be so at its last change
    // of value. The end signal gives onMotion() another look, so the real widgets come back.
    for (UnboundedAnimation *a : {m_x, m_y, m_flip, m_fade})
        connect(a, &UnboundedAnimation::ended, this, &SwipeCard::onMotion);
    m_front = m_params.front;
    m_peek = m_params.peek;
    m_overlay = m_params.overlay;
    if (m_peek) {
        m_peek->setParent(this);
        // The next card's face lets the pointer through until it becomes the front of a card of
        // its own.
        m_peek->setAttribute(Qt::WA_TransparentForMouseEvents);
        watch(m_peek);
    }
    if (m_front) {
        m_front->setParent(this);
        // The face may have peeked from under the card before.
        m_front->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        watch(m_front);
    }
    if (m_overlay) {
        m_overlay->setParent(this);
        m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setController(m_params.controller);
    if (m_params.flightParent)
        m_flight = new SwipeFlightLayer(this, m_params.flightParent);
    placeChildren();
}

// The flight layer belongs to another parent and would outlive the card, so it is deleted here; if
// that parent went first, the pointer is already null.
SwipeCard::~SwipeCard()
{
    delete m_flight.data();
    // A fly-out cut short by closing calls nobody: the card is no longer shown.
    for (UnboundedAnimation *a : {m_x, m_y, m_flip, m_fade})
        a->disconnect(this);
    // The controller may have moved on to a newer card, whose link must stay.
    if (m_controller && m_controller->m_card == this)
        m_controller->m_card = nullptr;
}

double SwipeCard::x() const { return m_x->value(); }
double SwipeCard::y() const { return m_y->value(); }
double SwipeCard::flipValue() const { return m_flip->value(); }
double SwipeCard::fade() const { return m_fade->value(); }

double SwipeCard::areaWidth() const
{
    // Before the first resize or show, width() is just Qt's default for a new widget, so 0 is
    // reported instead of a false area.
    return testAttribute(Qt::WA_Resized) || isVisible() ? SwipeMath::usableWidth(width()) : 0;
}

void SwipeCard::setController(SwipeCardController *controller)
{
    // The old controller is let go only if it still points here. A controller that served another
    // card is simply turned to this one.
    if (m_controller && m_controller != controller && m_controller->m_card == this)
        m_controller->m_card = nullptr;
    m_controller = controller;
    m_params.controller = nullptr;
    if (controller)
        controller->m_card = this;
}

void SwipeCard::setEnabledCard(bool enabled)
{
    if (enabled == m_params.enabled)
        return;
    m_params.enabled = enabled;
    // Disabling in mid-drag ends the drag and springs the card back with no speed. A fly-out
    // already under way goes on.
    if (!enabled && m_dragging) {
        m_dragging = false;
        m_tracker.reset();
        snapBack(0, 0);
    }
}

void SwipeCard::watch(QObject *object)
{
    // Filters the whole tree of widgets below the object. Children added later are caught by the
    // ChildAdded case in eventFilter(), and installing the filter twice does not deliver an event
    // twice.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

void SwipeCard::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
}

bool SwipeCard::atRest() const
{
    // The comparisons are exact on purpose of the switch they control: a card half a pixel off its
    // place is still moving and is still shown as pictures. A committed card does not come to
    // rest.
    const double f = m_flip->value();
    return !m_dragging && !m_committing && m_x->value() == 0 && m_y->value() == 0 && !m_flip->isAnimating() && (f == 0 || f == 1)
           && m_fade->value() == 1;
}

void SwipeCard::placeChildren()
{
    // Picturing a face lays it out, which may resize this card again.
    if (m_placing)
        return;
    m_placing = true;
    // Releases the guard on every way out of the function.
    const auto done = qScopeGuard([this] { m_placing = false; });
    const QRect area = rect();
    const bool rest = atRest();
    const bool backShows = m_flip->value() >= 0.5;
    // Past the half-turn the back is on top, unless no back has been mounted; then the front stays
    // active.
    QWidget *active = backShows && m_back ? m_back.data() : m_front.data();
    if (rest) {
        // Everything is laid out and shown, the active face on top, so the faces and the peek
        // stay ready to be pictured when the next motion starts.
        for (QWidget *w : {m_peek.data(), m_back.data(), m_front.data()}) {
            if (!w)
                continue;
            w->setGeometry(area);
            w->show();
        }
        if (m_peek)
            m_peek->lower();
        if (active)
            active->raise();
    } else {
        // Moving: picture each face once while it is still laid out, then paint the pictures.
        layer(m_front, m_frontLayer);
        if (m_back)
            layer(m_back, m_backLayer);
        layer(m_peek, m_peekLayer);
        // Only now are the widgets hidden, after all the pictures have been made from them;
        // otherwise they would show through beneath the moving card.
        for (QWidget *w : {m_peek.data(), m_back.data(), m_front.data()})
            if (w)
                w->hide();
    }
    if (m_overlay) {
        // The overlay is a live widget in both states and is kept above the faces.
        m_overlay->setGeometry(area);
        m_overlay->show();
        m_overlay->raise();
    }
}

// Returns the picture of a face, making it only if the cache is empty or of another size. The
// image is shared, not copied, so its cacheKey() stays the same from frame to frame, which
// withShadow() relies on.
QImage SwipeCard::layer(QWidget *face, QImage &cache)
{
    if (!face)
        return {};
    if (cache.isNull() || cache.deviceIndependentSize().toSize() != size()) {
        face->setGeometry(rect());
        const bool hidden = face->isHidden();
        if (hidden) {
            // Laid out beneath the shown face for the moment it is pictured.
            face->lower();
            face->show();
            // A face just shown has its layout request still waiting in the queue. It is delivered
            // at once, or the picture would show the children where they were before.
            QApplication::sendPostedEvents(face, QEvent::LayoutRequest);
        }
        const qreal dpr = devicePixelRatioF();
        QImage picture(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        // With DrawChildren alone the window background is left out, so the picture stays
        // transparent wherever the face paints nothing.
        face->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        cache = picture;
        if (hidden)
            face->hide();
    }
    return cache;
}

void SwipeCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every picture here depends on the card's size. They are dropped before placeChildren(),
    // which may make new ones right away.
    m_frontLayer = m_backLayer = m_peekLayer = QImage();
    m_shadows.clear();
    m_peekShadowed = m_faceShadowed = ShadowedCache();
    placeChildren();
}

void SwipeCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The layer has a different parent, so it does not disappear with the card by itself.
    if (m_flight)
        m_flight->hide();
}

bool SwipeCard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType())
            watch(child);
        break;
    case QEvent::Paint:
        // A face that repainted itself at rest may show something new (a loaded image).
        if (atRest()) {
            // Only the picture of the face that repainted is dropped. In motion the filter leaves
            // them alone, as the pictures are then what is on screen.
            if (watched == m_front)
                m_frontLayer = QImage();
            else if (watched == m_back)
                m_backLayer = QImage();
            else if (watched == m_peek)
                m_peekLayer = QImage();
        }
        break;
    case QEvent::MouseButtonPress:
        return handlePress(static_cast<QMouseEvent *>(event), qobject_cast<QWidget *>(watched));
    case QEvent::MouseMove:
        return handleMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The end of a drag is swallowed, so a button under the pointer does not take it for a
        // click.
        if (m_dragging || m_pressWasDrag)
            return handleRelease(mouse);
        // A release on plain face content turns the card; controls keep theirs.
        const bool tapOnCard = m_pressGlobal && !keepsTap(watched, this);
        m_pressGlobal.reset();
        if (tapOnCard)
            tap();
        // A release that turned the card goes no further; one on a button or an image is passed on
        // to it.
        return tapOnCard;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool SwipeCard::handlePress(QMouseEvent *event, QWidget *)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // The back is built at the press, so it is ready should the press turn out to be a tap.
    pointerDown();
    // A press nobody accepts climbs through the watched parents and may arrive here several times.
    // That changes nothing, as the same position is stored again.
    m_pressGlobal = event->globalPosition();
    m_pressLocal = mapFromGlobal(event->globalPosition());
    m_pressWasDrag = false;
    // Never claims the press, so buttons and scrolling content inside a face still see it.
    return false;
}

bool SwipeCard::handleMove(QMouseEvent *event)
{
    if (m_dragging) {
        dragUpdate(event->globalPosition(), m_clock.elapsed());
        return true;
    }
    if (!m_pressGlobal || !(event->buttons() & Qt::LeftButton))
        return false;
    const QPointF d = event->globalPosition() - *m_pressGlobal;
    // The move must be more sideways than up or down: (12, 9) starts a drag, (9, 12) does not and
    // is left to the face.
    if (std::abs(d.x()) > kSlop && std::abs(d.x()) > std::abs(d.y())) {
        // Set even if dragStart() then refuses, for example on a disabled card, so that the
        // release is not taken for a tap.
        m_pressWasDrag = true;
        // Begins at the press point and is followed at once by the current one, so the card
        // catches up with the slop instead of lagging 8 pixels behind.
        dragStart(m_pressLocal, *m_pressGlobal, m_clock.elapsed());
        dragUpdate(event->globalPosition(), m_clock.elapsed());
        return true;
    }
    return false;
}

bool SwipeCard::handleRelease(QMouseEvent *)
{
    m_pressGlobal.reset();
    m_pressWasDrag = false;
    // No speed is passed in, so dragEnd() takes it from the tracked positions.
    if (m_dragging)
        dragEnd(std::nullopt);
    return true;
}

void SwipeCard::mousePressEvent(QMouseEvent *event)
{
    // The card's own handlers serve presses that no face has accepted and follow the same steps as
    // the filter.
    handlePress(event, this);
    event->accept();
}

void SwipeCard::mouseMoveEvent(QMouseEvent *event)
{
    handleMove(event);
}

void SwipeCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging || m_pressWasDrag) {
        handleRelease(event);
        return;
    }
    // Read before the reset, so a release without a press of its own does not turn the card.
    const bool pressed = m_pressGlobal.has_value();
    m_pressGlobal.reset();
    if (pressed)
        tap();
}

void SwipeCard::pointerDown()
{
    _ensureBackMounted();
}

void SwipeCard::_ensureBackMounted()
{
    // The back is made on first need and then kept. A disabled card makes none, and if the factory
    // returns null it is asked again the next time.
    if (m_back || !m_params.enabled || !m_params.back)
        return;
    m_back = m_params.back();
    if (!m_back)
        return;
    m_back->setParent(this);
    watch(m_back);
    // Gives the new back its place at once; at rest that also raises the active face above it.
    placeChildren();
}

void SwipeCard::dragStart(QPointF local, QPointF global, std::optional<qint64> timeMs)
{
    if (m_committing || !m_params.enabled)
        return;
    // A card caught while springing back is held where it is, and the drag goes on from there.
    m_x->stop();
    m_y->stop();
    m_dragging = true;
    m_latch.arm(SwipeMath::progress(areaWidth(), m_x->value()));
    // Which way the card leans depends on the half it was grabbed by, but is chosen only near the
    // centre. A card caught far out keeps its lean, or it would jump to the opposite angle.
    if (std::abs(m_x->value()) < 1)
        m_tiltSign = local.y() < height() / 2.0 ? 1 : -1;
    m_dragStartGlobal = global;
    m_xAtStart = m_x->value();
    // Vertical travel is damped, so the drag is counted in undamped distance. Starting from the
    // inverse of the visible y makes the first update give that same y again.
    m_rawAtStart = m_rawY = SwipeMath::rubberBandInverse(m_y->value());
    m_tracker.emplace();
    if (timeMs)
        m_tracker->addPosition(*timeMs, global);
    onMotion();
}

void SwipeCard::dragUpdate(QPointF global, std::optional<qint64> timeMs)
{
    if (!m_dragging)
        return;
    if (timeMs && m_tracker)
        m_tracker->addPosition(*timeMs, global);
    // Measured from the start of the drag, not from the last event, so rounding does not add up.
    const QPointF d = global - m_dragStartGlobal;
    m_rawY = m_rawAtStart + d.y();
    m_y->setValue(SwipeMath::rubberBand(m_rawY));
    m_x->setValue(m_xAtStart + d.x());
}

void SwipeCard::dragEnd(std::optional<double> primaryVelocity)
{
    if (!m_dragging)
        return;
    // Cleared first: the changes of x that follow belong to the animation and must not set off the
    // haptic click.
    m_dragging = false;
    const std::optional<QPointF> tracked = m_tracker ? m_tracker->velocity() : std::nullopt;
    // A speed passed in replaces the tracked one for the horizontal direction only.
    const double vx = primaryVelocity.value_or(tracked ? tracked->x() : 0);
    // The card moves slower than the finger by the slope of the rubber band. With a slope of 0.25,
    // a finger moving at 800 leaves the card with 200, so the spring takes over without a jolt.
    const double vy = (tracked ? tracked->y() : 0) * SwipeMath::rubberBandSlope(m_rawY);
    m_tracker.reset();
    const Decision decision = SwipeMath::decide(areaWidth(), vx, m_x->value());
    if (decision == Decision::none)
        snapBack(vx, vy);
    else
        commit(decision, vx, vy);
}

// A cancelled drag never commits, however far out the card is.
void SwipeCard::dragCancel()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_tracker.reset();
    snapBack(0, 0);
}

void SwipeCard::tap()
{
    _toggleFlip();
}

void SwipeCard::snapBack(double velocityX, double velocityY)
{
    if (ReduceMotion::isOn()) {
        m_x->setValue(0);
        m_y->setValue(0);
        // Called by hand because the end of the drag alone changes atRest(), and no signal need
        // come if both values were 0 already.
        onMotion();
        return;
    }
    m_x->animateWith(snapSpring(), 0, velocityX, snapTolerance());
    m_y->animateWith(snapSpring(), 0, velocityY, snapTolerance());
}

QPointF SwipeCard::starPosition(bool know) const
{
    // An area without width is passed as an empty size; without a point the result is (0, 0).
    const std::optional<QPointF> local = SwipeMath::starPoint(areaWidth() > 0 ? QSizeF(size()) : QSizeF(), know);
    return local ? QPointF(mapToGlobal(local->toPoint())) : QPointF(0, 0);
}

void SwipeCard::commit(Decision decision, double velocityX, double velocityY)
{
    // Set before any callback runs, so a handler that asks for a swipe or a flip cannot start a
    // second one.
    m_committing = true;
    const bool know = decision == Decision::know;
    m_decision = decision;
    // The callback may delete this card, and the guard makes sure no member is touched afterwards.
    QPointer<SwipeCard> self(this);
    if (m_params.onCommit)
        m_params.onCommit(know, starPosition(know));
    if (!self)
        return;
    const double target = SwipeMath::flyOutTarget(areaWidth(), know);
    // With reduced motion the card is at its target at once and completion is reported within this
    // same call.
    if (ReduceMotion::isOn()) {
        m_x->setValue(target);
        if (m_params.onFlyOutComplete)
            m_params.onFlyOutComplete(know);
        return;
    }
    const double distance = std::abs(target - m_x->value());
    // Speed towards the exit, positive when it helps: leaving to the left at -900 counts as 900.
    const double velocity = know ? velocityX : -velocityX;
    const int duration = SwipeMath::flyOutDuration(distance, velocity);
    const double drift = SwipeMath::flyOutDrift(velocityY, duration);
    // The drift lasts as long as the way out, so the card keeps its direction until it is gone.
    m_y->animateTo(m_y->value() + drift, duration, Curves::easeOutCubic());
    // Joined for a single call. The constructor's onMotion() connection is older and runs first,
    // so the card is up to date when the callback hears of the end.
    connect(
        m_x, &UnboundedAnimation::ended, this,
        [this, know] {
            if (m_params.onFlyOutComplete)
                m_params.onFlyOutComplete(know);
        },
        Qt::SingleShotConnection);
    m_x->animateTo(target, duration, Curves::easeOutCubic());
}

void SwipeCard::_swipeProgrammatic(bool know)
{
    if (!m_params.enabled || m_committing || m_dragging)
        return;
    // Stops a spring back still running; the fly-out then starts from wherever the card is, with
    // no speed of its own.
    m_x->stop();
    m_y->stop();
    m_tiltSign = 1;
    commit(know ? Decision::know : Decision::dontKnow, 0, 0);
}

void SwipeCard::_toggleFlip()
{
    if (m_committing || !m_params.enabled)
        return;
    m_flipped = !m_flipped;
    // A tap has mounted the back at its press, but a flip through the controller comes without
    // one.
    if (m_flipped)
        _ensureBackMounted();
    QPointer<SwipeCard> self(this);
    if (m_params.onFlipChanged)
        m_params.onFlipChanged(m_flipped);
    // The flip callback, too, may have deleted the card.
    if (!self)
        return;
    const double target = m_flipped ? 1 : 0;
    if (ReduceMotion::isOn()) {
        m_flip->setValue(target);
        // With reduced motion the side changes at once and the new face fades in instead of
        // turning.
        m_fade->setValue(0);
        m_fade->animateTo(1, kFadeMs);
        return;
    }
    // The time shrinks with the way left: turning back from 0.25 to 0 takes a quarter of kFlipMs.
    m_flip->animateTo(target, int(std::lround(kFlipMs * std::abs(target - m_flip->value()))), Curves::easeOutCubic());
}

void SwipeCard::onXChanged()
{
    const double p = SwipeMath::progress(areaWidth(), m_x->value());
    if (m_params.progress)
        m_params.progress->setValue(p);
    // The latch is consulted only during a drag, so neither springing back nor flying out gives a
    // click.
    if (m_dragging && m_latch.update(p))
        Haptics::selectionClick();
}

void SwipeCard::onMotion()
{
    // The faces are arranged before the repaint is asked for, so the pictures exist by the time
    // paintCard() needs them.
    placeChildren();
    update();
    if (m_flight) {
        // The layer is shown only in motion; at rest it would cover the live widgets with nothing
        // to add.
        m_flight->setVisible(!atRest() && isVisible());
        m_flight->raise();
        m_flight->update();
    }
}

SwipeCard::Shadow SwipeCard::shadowFor(double t)
{
    // Progress is rounded to a step, and each step's shadow is blurred once and kept until the
    // card's size changes.
    const int key = int(std::lround(t * kShadowSteps));
    auto it = m_shadows.find(key);
    if (it != m_shadows.end())
        return *it;
    // The shadow is drawn for the rounded step, not for t, so what a key holds does not depend on
    // which t came first.
    const double tq = shadowStep(t);
    const int margin = 60;
    const qreal dpr = devicePixelRatioF();
    QList<BoxShadow> shadows;
    // The card seems to lift as progress goes from 0 to 1: here the first shadow drops from 4 to 7
    // and its blur widens from 8 to 14, while the second stays as it is.
    if (m_params.isPapercraft) {
        shadows = {BoxShadow{QColor::fromRgbF(0xA1 / 255.0, 0x88 / 255.0, 0x7F / 255.0, 0.3), QPointF(2, 3 * tq + 4), 6 * tq + 8, 1},
                   BoxShadow{QColor::fromRgbF(0xD7 / 255.0, 0xCC / 255.0, 0xC8 / 255.0, 0.5), QPointF(0, 0), 20, 2}};
    } else {
        // The value a runs from 5 to 8, so the offset grows from 1.5 to 2.4 and the blur from 7.5
        // to 12.
        const double a = 3 * tq + 5;
        shadows = {BoxShadow{QColor::fromRgbF(0x0F / 255.0, 0x17 / 255.0, 0x2A / 255.0, 0.5), QPointF(0, 0.3 * a), 1.5 * a, 0.1 * a},
                   BoxShadow{QColor::fromRgbF(0x4E / 255.0, 0xCD / 255.0, 0xC4 / 255.0, 0.1), QPointF(0, 0), 24, 0}};
    }
    QImage picture((size() + QSize(2 * margin, 2 * margin)) * dpr, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    const QRectF r(margin, margin, width(), height());
    // Where the blurred pictures reach, as paintShadow places them: the clear margin beyond
    // is cut off, so a frame blends fewer pixels.
    QRectF reach = r;
    for (const BoxShadow &b : shadows) {
        // The blur is taken to reach three sigmas, rounded up, plus one pixel.
        const qreal m = std::ceil(3 * PaintEffects::blurSigma(b.blur)) + 1;
        reach |= r.adjusted(-b.spread, -b.spread, b.spread, b.spread).translated(b.offset).adjusted(-m, -m, m, m);
    }
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        PaintEffects::paintShadows(p, r, kRadius, shadows);
    }
    // Converted to device pixels with two to spare on each side, then kept within the picture.
    const QRect pixels = QRect(QPoint(int(std::floor(reach.left() * dpr)) - 2, int(std::floor(reach.top() * dpr)) - 2),
                               QPoint(int(std::ceil(reach.right() * dpr)) + 2, int(std::ceil(reach.bottom() * dpr)) + 2))
                             .intersected(QRect(QPoint(0, 0), picture.size()));
    QImage cut = picture.copy(pixels);
    cut.setDevicePixelRatio(dpr);
    // The origin is where the cut's corner lies as seen from the card's corner: if the cut starts
    // at pixel 40 with a ratio of 2, that is -60 + 20 = -40.
    const Shadow shadow{cut, QPointF(-margin, -margin) + QPointF(pixels.topLeft()) / dpr};
    m_shadows.insert(key, shadow);
    return shadow;
}

double SwipeCard::shadowStep(double t)
{
    // With 10 steps, for example, 0.34 becomes 0.3.
    return std::lround(t * kShadowSteps) / double(kShadowSteps);
}

QImage SwipeCard::faceOverShadow(const QImage &shadow, const QImage &face, QPointF faceAt, QSizeF faceSize, const QColor &tint)
{
    // Works on its arguments and on images alone, as it may run off the main thread.
    QImage picture(shadow.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(shadow.devicePixelRatio());
    QPainter p(&picture);
    // The shadow covers the whole picture: copied, not blended over a cleared one.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), shadow);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(faceAt, face);
    if (tint.alpha() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The tint keeps to the card's rounded outline and leaves the shadow around it uncoloured.
        shape.addRoundedRect(QRectF(faceAt, faceSize), kRadius, kRadius);
        p.fillPath(shape, tint);
    }
    return picture;
}

const SwipeCard::Shadowed &SwipeCard::withShadow(const QImage &face, double t, ShadowedCache &cache, const QColor &tint)
{
    // Returns the face with its shadow and tint, possibly still at an earlier step while the right
    // one is being made. The reference points into the cache, so it holds until the next call with
    // that cache.
    const Shadow shadow = shadowFor(t);
    Shadowed &shown = cache.shown;
    // A picture fits if face, shadow and tint are all the same; cacheKey() changes as soon as an
    // image is replaced or painted on.
    const auto matches = [&](const Shadowed &s) {
        return s.faceKey == face.cacheKey() && s.shadowKey == shadow.picture.cacheKey() && s.tint == tint.rgba();
    };
    if (!shown.picture.isNull() && matches(shown))
        return shown;
    // Images alone go to the pool, never pixmaps, which belong to this thread.
    auto make = [shadow, face, faceSize = QSizeF(size()), tint] {
        // The shadow's origin is negative, so its opposite is where the face sits inside the
        // larger picture.
        return Shadowed{faceOverShadow(shadow.picture, face, -shadow.origin, faceSize, tint), shadow.origin, face.cacheKey(),
                        shadow.picture.cacheKey(), tint.rgba()};
    };
    // An older step of the same face is good enough for a frame, but another face, or none, is
    // not.
    if (shown.picture.isNull() || shown.faceKey != face.cacheKey()) {
        // Nothing of this face to show meanwhile: made right here.
        cache.next.reset();
        shown = make();
        return shown;
    }
    if (cache.next && cache.next->ready()) {
        Shadowed made = cache.next->take();
        cache.next.reset();
        // A picture ordered for a face that has since changed is thrown away.
        if (made.faceKey == face.cacheKey())
            shown = std::move(made);
        // The finished picture may already be a step behind; it is shown, and the current step is
        // ordered below.
        if (matches(shown))
            return shown;
    }
    // One picture at a time for each cache: steps passed meanwhile are skipped, not queued up.
    if (!cache.next)
        cache.next.emplace(std::move(make));
    // Asks for another frame, so the picture is fetched even if the card is held still.
    if (!m_pickUp->isActive())
        m_pickUp->start();
    return shown;
}

QColor SwipeCard::tintFor(double p) const
{
    // Green to the right, red to the left, with an opacity of 0.22 at full progress.
    return withAlpha(m_x->value() > 0 ? QColor(0xFF51CF66) : QColor(0xFFFF6B6B), 0.22 * p);
}

void SwipeCard::paintFeedback(QPainter &painter, const QRectF &card, double p, bool tint)
{
    const bool right = m_x->value() > 0;
    const QColor color = right ? QColor(0xFF51CF66) : QColor(0xFFFF6B6B);
    // Left out when the tint is already part of the face's picture, or it would be laid on twice.
    if (tint) {
        QPainterPath shape;
        shape.addRoundedRect(card, kRadius, kRadius);
        painter.fillPath(shape, tintFor(p));
    }

    QString label = right ? m_params.knowLabel : m_params.dontKnowLabel;
    QFont font = StudyLook::font(20, 800);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    font = TextStyle::spacedFor(font, label);
    const QFontMetricsF metrics(font);
    const double maxWidth = 0.6 * card.width();
    const double textWidth = metrics.horizontalAdvance(label);
    const double inner = maxWidth - 24;
    // A long label is shrunk to fit: on a card 300 wide the box may take 180 and the text 156, so
    // a label of 312 is drawn at half size. On a card too narrow for the padding the scale stays
    // at 1.
    const double fit = textWidth > inner && inner > 0 ? inner / textWidth : 1;
    const QSizeF box((textWidth * fit) + 24, metrics.height() * fit + 8);
    // Positions run from -1 to 1 across the free space: -0.8 puts the box a tenth of it from the
    // left, on the side opposite to the swipe, and -0.86 puts it 7 percent down.
    const double ax = right ? -0.8 : 0.8;
    const double ay = -0.86;
    const QPointF topLeft(card.left() + (ax + 1) / 2 * (card.width() - box.width()), card.top() + (ay + 1) / 2 * (card.height() - box.height()));
    painter.save();
    painter.translate(topLeft + QPointF(box.width() / 2, box.height() / 2));
    // The lean is given in radians and rotate() wants degrees: 0.2 is about 11.5.
    painter.rotate((right ? -0.2 : 0.2) * 180 / std::numbers::pi);
    const double scale = 0.9 + 0.1 * p;
    painter.scale(scale, scale);
    const QRectF r(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    painter.setPen(QPen(withAlpha(color, p), 2.5));
    painter.setBrush(withAlpha(color, 0.12 * p));
    painter.drawRoundedRect(r, 10, 10);
    painter.scale(fit, fit);
    painter.setFont(font);
    painter.setPen(withAlpha(color, p));
    // Divided by the scale just applied, so the text area matches the box drawn before it.
    const QRectF textRect(r.left() / fit, r.top() / fit, r.width() / fit, r.height() / fit);
    painter.drawText(textRect, Qt::AlignCenter, label);
    painter.restore();
}

void SwipeCard::paintEvent(QPaintEvent *)
{
    // With a flight layer the card is painted there and not here, or it would appear twice.
    if (m_flight)
        return;
    QPainter painter(this);
    paintCard(painter, QPointF(0, 0));
}

void SwipeCard::paintCard(QPainter &painter, QPointF origin)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter is moved and not put back; both callers pass one made for this call.
    painter.translate(origin);
    const QRectF card(0, 0, width(), height());
    const double w = areaWidth();
    const double x = m_x->value();
    const double p = SwipeMath::progress(w, x);
    const bool rest = atRest();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, rest);

    // The next card rises beneath as this one goes.
    if (m_peek && p > 0) {
        painter.save();
        // Scaled about its centre: at p = 0.5 the next card is 5 too low and at 0.97 of its size,
        // at p = 1 it is exactly in place.
        painter.translate(card.center() + QPointF(0, (1 - p) * 10));
        const double s = 0.94 + 0.06 * p;
        painter.scale(s, s);
        painter.translate(-card.center());
        // The step is fixed at 0, so this picture is not made again while the card above moves.
        const Shadowed &peek = withShadow(layer(m_peek, m_peekLayer), 0, m_peekShadowed);
        painter.drawImage(peek.origin, peek.picture);
        painter.restore();
    }

    painter.save();
    painter.translate(x, m_y->value());
    painter.translate(card.center());
    // The lean is applied about the centre of the shifted card, after the translation by x and y.
    painter.rotate(m_tiltSign * SwipeMath::tilt(w, x) * 180 / std::numbers::pi);
    painter.translate(-card.center());

    const bool backShows = m_flip->value() >= 0.5;
    double angle = m_flip->value() * std::numbers::pi;
    // The second half of the turn is counted back by half a circle, so the back is not mirrored:
    // 0.75 is 135 degrees and becomes -45. At 1 it leaves exactly 0, which the flat case asks for.
    if (backShows)
        angle -= std::numbers::pi;
    QWidget *face = backShows && m_back ? m_back.data() : m_front.data();
    // A reference, so that layer() fills the cache belonging to the face being drawn.
    QImage &cache = face == m_back ? m_backLayer : m_frontLayer;
    // At rest the widgets show themselves. Past the half-turn without a back there is no face to
    // draw, and the shadow is painted alone.
    const bool faceDrawn = !rest && face && !(backShows && !m_back);
    // Dragged or flying without a turn or a fade, the face, its shadow and the tint are one
    // picture: one smoothed transformed draw a frame instead of three.
    const bool flat = faceDrawn && angle == 0 && m_fade->value() == 1;
    if (flat) {
        // The face over its shadow is one picture, turned in one smoothed draw: its outline is
        // the shadow's clear margin, so unsmoothed outlines lose nothing and let Qt take its fast
        // path, and the face's edge is sampled smoothly against the shadow beneath it.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The tint goes by the shadow's steps, so the picture is made again only as they change,
        // off this thread while the last step's is shown.
        const QColor tint = p > 0 ? tintFor(shadowStep(p)) : QColor(Qt::transparent);
        const Shadowed &shadowed = withShadow(layer(face, cache), p, m_faceShadowed, tint);
        painter.drawImage(shadowed.origin, shadowed.picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing);
    } else {
        // The shadow follows the turning card.
        painter.save();
        painter.translate(card.center());
        // The shadow narrows with the turning face but keeps at least 2 percent of its width, so
        // the scale never reaches 0 when the card stands edge-on.
        painter.scale(std::clamp(std::abs(std::cos(angle)), 0.02, 1.0), 1);
        painter.translate(-card.center());
        const Shadow shadow = shadowFor(p);
        painter.drawImage(shadow.origin, shadow.picture);
        painter.restore();
    }

    if (!rest) {
        if (faceDrawn && !flat) {
            painter.save();
            if (angle != 0) {
                // A turn about the vertical axis seen in perspective, about the card's centre.
                const QTransform turn(std::cos(angle), 0, -kPerspective * std::sin(angle), 0, 1, 0, 0, 0, 1);
                // Read from left to right: the centre is moved to the origin, the turn applied,
                // the centre moved back.
                const QTransform about = QTransform::fromTranslate(-card.center().x(), -card.center().y()) * turn
                                         * QTransform::fromTranslate(card.center().x(), card.center().y());
                // Combined with the painter's transform, so the card keeps its drag offset and
                // lean while it turns.
                painter.setTransform(about, true);
            }
            // Differs from 1 only while a new side fades in under reduced motion.
            painter.setOpacity(m_fade->value());
            painter.drawImage(QPointF(0, 0), layer(face, cache));
            painter.restore();
        }
        // The label is painted last, within the card's own transform, so it moves and leans with
        // the card.
        if (p > 0)
            paintFeedback(painter, card, p, !flat);
    }
    painter.restore();
}

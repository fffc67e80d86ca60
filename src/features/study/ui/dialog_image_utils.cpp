/*
 * Shows picture bytes in a zoomable view that fills the window, and opens the card editor through
 * a named route. showImage wraps the view in a modal route and waits on the navigator; the view
 * never closes itself but emits closeRequested, which is wired to the route. Zoom and pan are the
 * only view state, and pictureRect turns them into the rectangle that gets painted.
 */
#include "features/study/ui/dialog_image_utils.h"

#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The viewer takes the whole window; its own layers take the taps.
class FullScreenRoute : public ModalRoute
{
public:
    FullScreenRoute(QWidget *content, QColor barrier)
        : ModalRoute(content, true, barrier, QStringLiteral("image_viewer"))
    {
    }
    // The content gets the route's full rectangle, so presses beside the picture also reach the
    // view and can close it.
    QRect panelRect() const override { return rect(); }

protected:
    // The backdrop fades in and out with the picture.
    void animateIn() override
    {
        runTransition(200, true, [this](double p) { setProgress(p); }, [] {});
    }
    void animateOut(std::function<void()> done) override
    {
        runTransition(150, false, [this](double p) { setProgress(p); }, std::move(done));
    }
};

} // namespace

FullScreenImageView::FullScreenImageView(const QByteArray &bytes, double minZoom, double maxZoom, int inset, QWidget *parent)
    : QWidget(parent)
    , m_minZoom(minZoom)
    , m_maxZoom(maxZoom)
    , m_inset(inset)
{
    // Bytes that cannot be decoded leave a null pixmap: pictureRect is then empty and nothing is
    // painted, but a tap still closes the view.
    m_pixmap.loadFromData(bytes);
    setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("close"));
    close->setFixedSize(44, 44);
    close->setIconSize(QSize(24, 24));
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(24, 24), Qt::white, devicePixelRatioF())));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; background: rgba(255,255,255,40); }"));
    connect(close, &QToolButton::clicked, this, &FullScreenImageView::closeRequested);
    m_close = close;
}

void FullScreenImageView::resizeEvent(QResizeEvent *)
{
    m_close->move(width() - 20 - m_close->width(), 50);
}

// Fits the picture into the widget less the inset, then applies zoom and pan. For 1600 by 900
// pixels in a 1000 by 600 room the factor is min(0.625, 0.667) = 0.625, giving 1000 by 562.5 at
// zoom 1. The factor is not capped, so small pictures are enlarged.
QRectF FullScreenImageView::pictureRect() const
{
    const QRectF room = QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset);
    if (m_pixmap.isNull() || room.isEmpty())
        return QRectF();
    const QSizeF pixels = QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio();
    const double fit = std::min(room.width() / pixels.width(), room.height() / pixels.height());
    const QSizeF shown = pixels * fit * m_zoom;
    const QPointF centre = room.center() + m_pan;
    return QRectF(centre - QPointF(shown.width() / 2, shown.height() / 2), shown);
}

void FullScreenImageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, m_minZoom, m_maxZoom);
    // At fitted size or smaller the picture returns to the centre, since dragging is off there and
    // could not bring it back.
    if (m_zoom <= 1.0)
        m_pan = QPointF();
    update();
}

void FullScreenImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    QPainterPath clip;
    clip.addRoundedRect(target, 12, 12);
    p.setClipPath(clip);
    p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
}

void FullScreenImageView::wheelEvent(QWheelEvent *event)
{
    // One usual wheel notch is 120 units and multiplies the zoom by 1.2; a notch back divides by
    // the same amount. From 1.0 six notches give about 2.99, and a limit of 3.0 stops the seventh.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.2, steps));
    event->accept();
}

bool FullScreenImageView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
            // scaleFactor is the change since the previous pinch event, so it is multiplied onto
            // the current zoom.
            setZoom(m_zoom * pinch->scaleFactor());
            return true;
        }
    }
    return QWidget::event(event);
}

void FullScreenImageView::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position();
    // Moves are measured from the press and added to the pan held then, so rounding or skipped
    // events do not build up.
    m_panAtPress = m_pan;
    m_moved = false;
}

void FullScreenImageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF delta = event->position() - m_pressAt;
    // Travel up to 6 pixels, horizontal plus vertical, still counts as a tap: (4, 2) closes on
    // release, (4, 3) does not. Once set, the flag lasts until the next press, even if the pointer
    // returns, and a drag at fitted size moves nothing yet does not close either.
    if (delta.manhattanLength() > 6)
        m_moved = true;
    if (m_moved && m_zoom > 1.0) {
        m_pan = m_panAtPress + delta;
        update();
    }
}

void FullScreenImageView::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_moved)
        Q_EMIT closeRequested();
}

namespace DialogImageUtils {

// The bytes are taken by value because a coroutine may outlive its caller's arguments; `context`
// is used only before the wait. With no navigator to be found it finishes without showing
// anything.
QCoro::Task<> showImage(QWidget *context, QByteArray bytes, double barrierOpacity, double maxZoom, int inset, bool closeButton)
{
    Navigator *navigator = context ? Navigator::of(context) : Navigator::root();
    if (!navigator)
        co_return;
    auto *view = new FullScreenImageView(bytes, 0.5, maxZoom, inset);
    view->closeButton()->setVisible(closeButton);
    // The opacity becomes an alpha from 0 to 255, for example 0.9 gives 230, so it must lie
    // between 0 and 1.
    auto *route = new FullScreenRoute(view, QColor(0, 0, 0, int(std::lround(255 * barrierOpacity))));
    QPointer<Route> guard(route);
    // closeRequested can be emitted again while the route is fading out, so the route is reached
    // through a guarded pointer.
    QObject::connect(view, &FullScreenImageView::closeRequested, route, [guard] {
        if (guard)
            guard->close();
    });
    co_await navigator->push(route);
}

QCoro::Task<> showFullScreenImage(QWidget *context, QByteArray bytes)
{
    co_await showImage(context, std::move(bytes), 0.9, 3.0, 40, true);
}

QCoro::Task<> openEditCard(QWidget *context, QString boxUgid, QString boxTheme, QString cardTop, QString cardBottom,
                           QString cardUgid, std::function<void()> onSaved)
{
    // The callback travels as a std::function<void()> inside a QVariant, so the receiver has to
    // take it out as exactly that type.
    const QVariantMap args{
        {QStringLiteral("type"), QStringLiteral("addedit")},
        {QStringLiteral("boxUgid"), boxUgid},
        {QStringLiteral("boxTheme"), boxTheme},
        {QStringLiteral("cardTop"), cardTop},
        {QStringLiteral("cardBottom"), cardBottom},
        {QStringLiteral("cardUgid"), cardUgid},
        {QStringLiteral("onClose"), QVariant::fromValue(onSaved)},
    };
    co_await NamedRoutes::push(context, QStringLiteral("deck_module_host"), args);
}

} // namespace DialogImageUtils

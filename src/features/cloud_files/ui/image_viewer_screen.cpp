/*
 * Shows a cloud image over the whole screen on black, with zooming and panning. The screen starts
 * a loader and switches between waiting, image and broken as its signals arrive. The zoomable
 * widget keeps the picture and one zoom state; mouse, wheel and trackpad input change only that
 * state and ask for a repaint, and painting derives the picture's rectangle from it. The screen
 * has no layout and places its children by hand on each resize.
 */
#include "features/cloud_files/ui/image_viewer_screen.h"

#include "features/cloud_files/ui/viewer_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/elided_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// One notch of the wheel (120) zooms by about a fifth.
constexpr double kWheelStep = 1.0015;

// The top bar's shade, from black at 55 % to clear, so the name reads on any picture.
class ShadeBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 140));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), shade);
    }
};

} // namespace

ZoomableImage::ZoomableImage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewer"));
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// The zoom of an earlier picture would not suit a new one, so it starts again from the fitted
// view.
void ZoomableImage::setImage(const QImage &image)
{
    m_image = image;
    m_zoom.reset();
    update();
}

// Where the whole picture lies before any zoom, centred with its ratio kept: 1000 by 500 in an 800
// by 600 widget gives 800 by 400 at (0, 100). Empty without a picture.
QRectF ZoomableImage::fittedRect() const
{
    if (m_image.isNull())
        return QRectF();
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

// Scales the fitted rectangle about the widget's origin, then shifts it. With that example, scale
// 2 and offset (-400, -300) give 1600 by 800 at (-400, -100), so the centre stays at (400, 300).
QRectF ZoomableImage::imageRect() const
{
    const QRectF r = fittedRect();
    return QRectF(r.topLeft() * m_zoom.scale() + m_zoom.offset(), r.size() * m_zoom.scale());
}

void ZoomableImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), m_image);
}

void ZoomableImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The zoom state works with its own copy of the widget's size, so each resize has to be passed
    // on.
    m_zoom.setViewport(QSizeF(size()));
}

void ZoomableImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_zoom.doubleTap(event->position());
    // The press before the double click had begun a drag; without this, a small movement with the
    // button still down would shift the picture just zoomed.
    m_dragFrom.reset();
    update();
}

void ZoomableImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragFrom = event->position();
}

// Pans by the step since the last event and then moves the start point along. Going from (100,
// 100) to (110, 105) pans by (10, 5); keeping the old start would count that step again next time.
void ZoomableImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom)
        return;
    m_zoom.panBy(event->position() - *m_dragFrom);
    m_dragFrom = event->position();
    update();
}

void ZoomableImage::mouseReleaseEvent(QMouseEvent *)
{
    m_dragFrom.reset();
}

void ZoomableImage::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The factor is a power of the wheel angle, so opposite turns undo each other: 120 gives
        // about 1.2 and -120 about 0.84. The point under the pointer is passed along as the
        // centre.
        m_zoom.zoomBy(std::pow(kWheelStep, event->angleDelta().y()), event->position());
    } else if (m_zoom.scale() > ImageZoom::kMinScale) {
        // Scrolling moves a zoomed picture; a trackpad gives pixels, a wheel notches.
        const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 2.0 : QPointF(event->pixelDelta());
        // A wheel notch of 120 moves the picture by 60 pixels.
        m_zoom.panBy(delta);
    } else {
        // At the smallest scale there is nothing to pan, so the event is left for the parent
        // widget.
        event->ignore();
        return;
    }
    event->accept();
    update();
}

// QWidget has no separate handler for native trackpad gestures, so they are caught here. Gestures
// not dealt with go on to the base class, as do all other events.
bool ZoomableImage::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change in scale, not a factor: 0.1 zooms by 1.1 and -0.1 by
            // 0.9.
            m_zoom.zoomBy(1.0 + gesture->value(), gesture->position());
            update();
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            m_zoom.doubleTap(gesture->position());
            update();
            return true;
        }
    }
    return QWidget::event(event);
}

void ImageViewerScreen::open(QWidget *context, const CloudFile &file)
{
    Navigator *navigator = Navigator::of(context);
    // Falls back to the root navigator. With neither, it returns before a screen is created, so
    // nothing is left without an owner.
    if (!navigator)
        navigator = Navigator::root();
    if (!navigator)
        return;
    auto *screen = new ImageViewerScreen(file);
    // The new screen has no parent to take a direction from, so it copies that of the context.
    screen->setLayoutDirection(context ? context->layoutDirection() : Qt::LeftToRight);
    // This method does not wait for the viewer to close; the pushed route's task runs on by
    // itself.
    Detached::start(navigator->push(new PageRoute(screen, QLatin1String(kRouteName))), QStringLiteral("[ImageViewer] "));
}

// Siblings created later lie on top, so the picture, made first, is under the bar, the ring and
// the broken icon.
ImageViewerScreen::ImageViewerScreen(CloudFile file, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_image(new ZoomableImage(this))
    , m_bar(new ShadeBar(this))
    , m_ring(new LoadRing(QColor(0xFF818CF8), 40, this))
    , m_broken(new QLabel(this))
    , m_loader(new ProxyImageLoader(this))
{
    setObjectName(QLatin1String(kRouteName));
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations &t = CurrentTexts::of(this);
    const ViewerLook look = ViewerLook::of(false);
    m_broken->setObjectName(QStringLiteral("broken"));
    m_broken->setPixmap(Icons::pixmap(QStringLiteral("round/broken_image"), QSizeF(56, 56), QColor(255, 255, 255, 61), 2.0));
    m_broken->setFixedSize(56, 56);
    m_broken->setScaledContents(true);
    m_broken->hide();

    m_bar->setObjectName(QStringLiteral("bar"));
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(16, 8, 8, 8);
    auto *name = new ElidedLabel(m_file.originalFilename, m_bar);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(look.font(15, QFont::Medium));
    name->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.7); background: transparent;"));
    row->addWidget(name, 1);
    QPushButton *closeButton = look.iconButton(QStringLiteral("round/close"), t.commonClose(), m_bar);
    closeButton->setObjectName(QStringLiteral("close"));
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(closeButton);

    connect(m_loader, &ProxyImageLoader::progress, m_ring, [this](qint64 received, qint64 total) {
        // Without a known total, -1 is passed in place of a fraction.
        m_ring->setValue(total > 0 ? double(received) / double(total) : -1);
    });
    connect(m_loader, &ProxyImageLoader::loaded, this, [this](const QImage &image) {
        m_image->setImage(image);
        setState(QStringLiteral("image"));
    });
    connect(m_loader, &ProxyImageLoader::failed, this, [this] { setState(QStringLiteral("broken")); });
    // Escape, Alt+Left and the mouse's back button close the viewer.
    BackRequest::leaveOnBack(this);
    m_source = m_loader->start(m_file);
    setState(QStringLiteral("wait"));
}

// Ring and broken icon each show in one state only, so "image" hides both. The picture widget is
// never hidden, since it paints nothing until it has an image. The bar is raised to keep its close
// button above the rest.
void ImageViewerScreen::setState(const QString &state)
{
    m_state = state;
    m_ring->setVisible(state == QLatin1String("wait"));
    m_broken->setVisible(state == QLatin1String("broken"));
    m_bar->raise();
}

// The picture gets the whole area, with the bar lying over its top 64 pixels. Ring and icon are
// centred: at width 800 the 56 pixel icon sits at x = 372.
void ImageViewerScreen::place()
{
    m_image->setGeometry(rect());
    m_bar->setGeometry(0, 0, width(), 64);
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
    m_broken->move((width() - m_broken->width()) / 2, (height() - m_broken->height()) / 2);
    m_bar->raise();
}

void ImageViewerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ImageViewerScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills what the picture leaves free, since the image widget paints only the picture itself.
    p.fillRect(rect(), Qt::black);
}

// Hides QWidget::close() and closes the route that holds this screen; without a route it does
// nothing.
void ImageViewerScreen::close()
{
    if (Route *route = Route::of(this))
        route->close();
}

/*
 * Shows one page as a base image of the whole page, with a sharper tile over the visible part once
 * the zoom passes 1.05. Box size changes go through ensureBase() and renderBase() to runBase();
 * transform changes go through scheduleTile(), updateTile() and renderTile() to runTile(). Each of
 * the two paths has its own timer, cancel token and generation number, and a result is kept only
 * if its number is still current. The tile's place is stored in box coordinates, the page's size
 * at zoom 1, while the widget itself has the zoomed size.
 */
#include "features/pdf_editor/ui/pdf_page_image.h"

#include "features/pdf_editor/pdf_zoom.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QPainter>

#include <cmath>

PdfPageImage::PdfPageImage(QWidget *parent)
    : QWidget(parent)
    , m_baseTimer(Clock::instance().createTimer(this))
    , m_tileTimer(Clock::instance().createTimer(this))
{
    // Qt does not clear the background of an opaque widget, so paintEvent() has to fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_baseTimer->setSingleShot(true);
    m_tileTimer->setSingleShot(true);
    connect(m_baseTimer, &ClockTimer::timeout, this, [this] { renderBase(); });
    connect(m_tileTimer, &ClockTimer::timeout, this, [this] { updateTile(); });
}

PdfPageImage::~PdfPageImage()
{
    cancelBase();
    dropTile();
}

void PdfPageImage::setPage(std::shared_ptr<const PdfPageSource> document, int page)
{
    if (document == m_document && page == m_page)
        return;
    m_document = std::move(document);
    m_page = page;
    cancelBase();
    m_base = QImage();
    // Without this, ensureBase() would see an unchanged target size and return without rendering
    // the new page.
    m_target.reset();
    dropTile();
    // Has to follow dropTile(), which stops the tile timer.
    scheduleTile();
    // The next layout renders the new page at once: no base image and no render remain.
    if (!m_box.isEmpty())
        ensureBase(m_box);
    update();
}

void PdfPageImage::setTransform(PdfZoomTransform *transform)
{
    if (transform == m_transform)
        return;
    if (m_transform)
        disconnect(m_transform, nullptr, this, nullptr);
    m_transform = transform;
    if (m_transform)
        connect(m_transform, &PdfZoomTransform::changed, this, [this] { scheduleTile(); });
}

void PdfPageImage::setBoxSize(QSizeF box)
{
    m_box = box;
    // Read anew each time, so a move to a screen of another density changes the target size at the
    // next call.
    m_ratio = devicePixelRatioF();
    ensureBase(box);
}

bool PdfPageImage::pageExists() const
{
    return m_document && m_page >= 1 && m_page <= m_document->pageCount();
}

void PdfPageImage::ensureBase(QSizeF size)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    // A box of 400.4 by 566.2 at a ratio of 2 gives 801 by 1132 device pixels.
    const QSize target(int(std::lround(size.width() * m_ratio)), int(std::lround(size.height() * m_ratio)));
    if (m_target == target)
        return;
    m_target = target;
    // The tile was placed in the old box's coordinates.
    dropTile();
    m_baseTimer->stop();
    // A size changed back before the delay ran out already has its image. Otherwise, while an
    // older image or render exists, the new one waits until the size has settled, and paintEvent()
    // stretches what it has. With nothing to show, rendering starts at once.
    if (!m_base.isNull() && m_base.size() == target)
        cancelBase();
    else if (!m_base.isNull() || m_baseToken)
        m_baseTimer->start(kBaseDelayMs);
    else
        renderBase();
    scheduleTile();
}

void PdfPageImage::renderBase()
{
    m_baseTimer->stop();
    if (!pageExists() || !m_target)
        return;
    // Cancelling only asks the render to stop; the new number makes sure that a result arriving
    // anyway is discarded.
    ++m_baseGeneration;
    if (m_baseToken)
        m_baseToken->cancel();
    m_baseToken = PdfCancelToken();
    Diag::line(QStringLiteral("[PdfPageImage] p%1 base %2x%3").arg(m_page).arg(m_target->width()).arg(m_target->height()));
    Detached::start(runBase(m_document, m_page, *m_target, m_baseGeneration, *m_baseToken),
                    QStringLiteral("[PdfPageImage] "));
}

QCoro::Task<> PdfPageImage::runBase(std::shared_ptr<const PdfPageSource> document, int page, QSize target,
                                    quint64 generation, PdfCancelToken token)
{
    // The widget may be deleted during the wait, so after it only this guarded pointer is used.
    QPointer<PdfPageImage> self(this);
    std::optional<QImage> image;
    try {
        image = co_await document->render(page - 1, target, QRect(), Qt::white, token);
    } catch (const std::exception &error) {
        Diag::line(QStringLiteral("[PdfPageImage] page %1 render failed: %2").arg(page).arg(QString::fromUtf8(error.what())));
    }
    if (!self || self->m_baseGeneration != generation)
        co_return;
    // Only after the generation check, or an old render would clear the token of a newer one.
    self->m_baseToken.reset();
    // A failed render keeps the previous image, and as m_target stays set, the same size is not
    // tried again.
    if (!image || image->isNull())
        co_return;
    self->m_base = std::move(*image);
    self->update();
}

void PdfPageImage::scheduleTile()
{
    m_tileTimer->start(kTileDelayMs);
}

void PdfPageImage::updateTile()
{
    m_tileTimer->stop();
    const double s = m_transform ? m_transform->scale() : 1.0;
    // Near zoom 1 the base image is sharp enough.
    if (s <= 1.05) {
        clearTile();
        return;
    }
    if (!m_viewport || !isVisible() || !m_viewport->isVisible() || m_box.isEmpty() || width() <= 0 || height() <= 0)
        return;
    // This widget is the zoomed box; box coordinates are its own divided by the zoom.
    const double fx = width() / m_box.width(), fy = height() / m_box.height();
    const QPointF topLeft = mapFrom(m_viewport, QPointF(0, 0));
    const QPointF bottomRight = mapFrom(m_viewport, QPointF(m_viewport->width(), m_viewport->height()));
    const double l = std::max(0.0, topLeft.x() / fx), t = std::max(0.0, topLeft.y() / fy);
    const double r = std::min(m_box.width(), bottomRight.x() / fx), b = std::min(m_box.height(), bottomRight.y() / fy);
    if (l >= r || t >= b) {
        clearTile();
        return;
    }
    const double scale = s * m_ratio;
    const std::optional<QRectF> current = m_tile ? std::optional<QRectF>(m_tile->rect) : std::nullopt;
    const auto spec = computePdfTile(current, m_tile ? m_tile->scale : 0, m_box, QRectF(QPointF(l, t), QPointF(r, b)), scale);
    // Without a spec, a tile already there stays as it is.
    if (spec)
        renderTile(*spec, scale);
}

// The previous tile stays on screen until the new one arrives.
void PdfPageImage::renderTile(const PdfTileSpec &spec, double scale)
{
    if (!pageExists())
        return;
    ++m_tileGeneration;
    if (m_tileToken)
        m_tileToken->cancel();
    m_tileToken = PdfCancelToken();
    Diag::line(QStringLiteral("[PdfPageImage] p%1 tile %2x%3 at %4x")
                   .arg(m_page)
                   .arg(spec.width)
                   .arg(spec.height)
                   .arg(scale, 0, 'f', 2));
    Detached::start(runTile(m_document, m_page, spec, scale, m_tileGeneration, *m_tileToken),
                    QStringLiteral("[PdfPageImage] "));
}

QCoro::Task<> PdfPageImage::runTile(std::shared_ptr<const PdfPageSource> document, int page, PdfTileSpec spec,
                                    double scale, quint64 generation, PdfCancelToken token)
{
    QPointer<PdfPageImage> self(this);
    std::optional<QImage> image;
    try {
        const QSize full(int(spec.fullWidth), int(spec.fullHeight));
        image = co_await document->render(page - 1, full, QRect(spec.x, spec.y, spec.width, spec.height), Qt::white,
                                          token);
    } catch (const std::exception &error) {
        Diag::line(QStringLiteral("[PdfPageImage] page %1 tile failed: %2").arg(page).arg(QString::fromUtf8(error.what())));
    }
    // dropTile() raises the number too, so a tile for a former page or box ends here.
    if (!self || self->m_tileGeneration != generation)
        co_return;
    self->m_tileToken.reset();
    if (!image || image->isNull())
        co_return;
    self->m_tile = Tile{std::move(*image), spec.rect, scale};
    self->update();
}

// Does not repaint, which is left to the caller, and also stops a scheduled update.
void PdfPageImage::dropTile()
{
    m_tileTimer->stop();
    if (m_tileToken)
        m_tileToken->cancel();
    m_tileToken.reset();
    ++m_tileGeneration;
    m_tile.reset();
}

void PdfPageImage::clearTile()
{
    // Saves a repaint for each transform change while there is no tile.
    if (m_tile || m_tileToken) {
        dropTile();
        update();
    }
}

// Leaves m_base alone, so the current image can stay on screen.
void PdfPageImage::cancelBase()
{
    m_baseTimer->stop();
    if (m_baseToken)
        m_baseToken->cancel();
    m_baseToken.reset();
    ++m_baseGeneration;
}

void PdfPageImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_base.isNull())
        p.drawImage(QRectF(rect()), m_base);
    if (m_tile && !m_box.isEmpty()) {
        // Scales the tile with the widget's present size, so it stays in place while a zoom goes
        // on and its replacement is pending.
        const double fx = width() / m_box.width(), fy = height() / m_box.height();
        const QRectF r = m_tile->rect;
        p.drawImage(QRectF(r.left() * fx, r.top() * fy, r.width() * fx, r.height() * fy), m_tile->image);
    }
}

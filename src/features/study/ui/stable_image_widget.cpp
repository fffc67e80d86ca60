/*
 * Shows one picture in a box whose size is settled from the image header before the picture is
 * decoded. Bytes come from the caller or from an asynchronous loader, and showWhenSized() turns
 * them into the shown phase; without bytes the widget ends in the failed phase. settleBox() must
 * follow each change of phase, as it sets the box, the spinner and the layout hints. Sizes are
 * shared by all instances in a bounded table, and decoded pixmaps go into Qt's pixmap cache, so
 * painting can ask for them each time.
 */
#include "features/study/ui/stable_image_widget.h"

#include "toolkit/icons.h"
#include "utils/detached.h"
#include "utils/reset_registry.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The hash answers lookups and the list says which entry is oldest. Both must hold the same keys,
// so they are filled, trimmed and cleared together.
struct SizeCache {
    QHash<QString, QSize> sizes;
    QList<QString> order; // insertion order
};

SizeCache &sizes()
{
    static SizeCache s;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("StableImageWidget sizes"), [] { StableImageWidget::clearSizeCache(); });
    return s;
}

// Unlike std::clamp, this is defined when `high` is below `low`: the lower limit then wins. With
// limits 40 and 30 each value becomes 40.
double clampTo(double v, double low, double high)
{
    return std::max(low, std::min(v, std::max(low, high)));
}

} // namespace

StableImageWidget::StableImageWidget(QString image, std::optional<QByteArray> cached, double maxWidth, double maxHeight, Loader loader,
                                     std::function<void(const QByteArray &)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_maxWidth(maxWidth)
    , m_maxHeight(maxHeight)
    , m_loader(std::move(loader))
    , m_onTap(std::move(onTap))
{
    // Narrower than its box when the card is: the height follows the width it gets.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    // Created before any bytes are handled, because showWhenSized() and load() can reach
    // settleBox(), which starts or stops it, while the constructor is still running.
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    if (cached) {
        if (const std::optional<QSize> known = cachedSize(m_image)) {
            // Both caches hold it: the first frame shows it at its final size.
            m_imageSize = known;
            m_bytes = cached;
        } else {
            m_loading = true;
            showWhenSized(*cached);
        }
    } else {
        m_loading = true;
        Detached::start(load(), QStringLiteral("[StableImage] "));
    }
    settleBox();
}

// Loading comes first, so leftover bytes or an old error do not show through while a load is under
// way. Missing bytes count as failed even without the error flag.
StableImageWidget::Phase StableImageWidget::phase() const
{
    if (m_loading)
        return Phase::loading;
    if (m_error || !m_bytes)
        return Phase::failed;
    return Phase::shown;
}

// A missing loader, an exception and an empty result all end the same way, in the failed look. The
// guarded pointer is tested after the wait, because the widget may be gone by then.
QCoro::Task<> StableImageWidget::load()
{
    QPointer<StableImageWidget> self(this);
    std::optional<QByteArray> bytes;
    try {
        if (m_loader)
            bytes = co_await m_loader();
    } catch (...) {
        bytes = std::nullopt;
    }
    if (!self)
        co_return;
    if (bytes) {
        showWhenSized(*bytes);
        co_return;
    }
    m_loading = false;
    m_error = true;
    settleBox();
}

void StableImageWidget::showWhenSized(const QByteArray &bytes)
{
    // Reading a header is quick and local; the box keeps its loading look until this returns.
    m_imageSize = readSize(m_image, bytes);
    m_bytes = bytes;
    m_loading = false;
    m_error = false;
    settleBox();
}

// Waiting and failed boxes take the full width and 0.6 of the height limit. updateGeometry() is
// needed besides update(), or the parent layout would keep the space of the previous phase.
void StableImageWidget::settleBox()
{
    if (phase() == Phase::shown)
        m_box = displaySize(m_imageSize, m_maxWidth, m_maxHeight);
    else
        m_box = QSizeF(m_maxWidth, 0.6 * m_maxHeight);
    if (m_loading)
        m_spin->start();
    else
        m_spin->stop();
    updateGeometry();
    update();
}

QSize StableImageWidget::sizeHint() const
{
    if (phase() == Phase::shown)
        return QSize(int(std::ceil(m_box.width())) + 2 * kPadding, int(std::ceil(m_box.height())) + 2 * kPadding);
    return QSize(int(std::ceil(m_box.width())), int(std::ceil(m_box.height())));
}

QSize StableImageWidget::minimumSizeHint() const
{
    const int w = std::min(sizeHint().width(), 2 * kPadding + 64);
    return QSize(w, heightForWidth(w));
}

// The factor by which the box shrinks to fit `width`; it never enlarges. A box 300 by 150 given
// 150 plus the padding gets 0.5, so heightForWidth() answers 75 plus the padding. paintEvent()
// uses the same factor, which keeps the picture inside that height.
double StableImageWidget::scaleAt(int width) const
{
    const double pad = phase() == Phase::shown ? 2 * kPadding : 0;
    if (m_box.width() <= 0 || width <= 0)
        return 1.0;
    return std::clamp((width - pad) / m_box.width(), 0.0, 1.0);
}

int StableImageWidget::heightForWidth(int width) const
{
    const double pad = phase() == Phase::shown ? 2 * kPadding : 0;
    return int(std::ceil(m_box.height() * scaleAt(width) + pad));
}

QSizeF StableImageWidget::drawnSize() const
{
    if (phase() != Phase::shown)
        return QSizeF();
    if (!m_imageSize)
        return m_box;
    // The floor of 40 can give the box another shape than the picture, so the picture is fitted
    // into it once more and is not stretched.
    return fitted(*m_imageSize, m_box);
}

// Very wide pictures take the full width and very tall ones the full height, with at least 40 for
// the other side: 1000 by 100 within 300 by 200 gives 300 by 30, raised to 40. Others fit inside
// both limits: 800 by 600 would be 225 high at full width, so it becomes about 267 by 200. An
// unknown size takes the whole limit.
QSizeF StableImageWidget::displaySize(std::optional<QSize> pixels, double w, double h)
{
    if (!pixels || pixels->width() <= 0 || pixels->height() <= 0)
        return QSizeF(w, h);
    const double a = double(pixels->width()) / double(pixels->height());
    if (a > 2)
        return QSizeF(w, clampTo(w / a, 40, h));
    if (a < 0.5)
        return QSizeF(clampTo(a * h, 40, w), h);
    double width = w;
    double height = w / a;
    if (w / a > h) {
        width = a * h;
        height = h;
    }
    return QSizeF(clampTo(width, 40, w), clampTo(height, 40, h));
}

QSizeF StableImageWidget::fitted(QSize pixels, QSizeF bound)
{
    if (pixels.isEmpty())
        return bound;
    const double scale = std::min(bound.width() / pixels.width(), bound.height() / pixels.height());
    return QSizeF(pixels.width() * scale, pixels.height() * scale);
}

QString StableImageWidget::providerKey(const QString &image, int pixelWidth)
{
    return QStringLiteral("card-image:%1:%2").arg(pixelWidth).arg(image);
}

QPixmap StableImageWidget::provider(const QString &image, const QByteArray &bytes, double width, double dpr)
{
    const int pixelWidth = int(std::lround(width * dpr));
    const QString key = providerKey(image, pixelWidth);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    // Decodes straight to the wanted width and keeps the proportions: 300 wide at a ratio of 2
    // makes 600 pixels, so 1200 by 900 is read as 600 by 450. The floor of 1 keeps an extremely
    // flat picture from getting a height of 0.
    if (full.isValid() && full.width() > 0 && pixelWidth > 0)
        reader.setScaledSize(QSize(pixelWidth, std::max(1, int(std::lround(double(full.height()) * pixelWidth / full.width())))));
    const QImage decoded = reader.read();
    if (decoded.isNull())
        return QPixmap();
    pixmap = QPixmap::fromImage(decoded);
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

std::optional<QSize> StableImageWidget::readSize(const QString &image, const QByteArray &bytes)
{
    SizeCache &s = sizes();
    const auto it = s.sizes.constFind(image);
    if (it != s.sizes.constEnd())
        return *it;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    // A header that gives no size is not stored, so the next call reads it again.
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    s.sizes.insert(image, size);
    s.order.append(image);
    // Drops the entry added first, however recently it was read. Keys are appended only after a
    // failed lookup, so the list holds no duplicates and removes exactly one hash entry each time.
    while (s.order.size() > kSizeEntries)
        s.sizes.remove(s.order.takeFirst());
    return size;
}

std::optional<QSize> StableImageWidget::cachedSize(const QString &image)
{
    const auto it = sizes().sizes.constFind(image);
    if (it == sizes().sizes.constEnd())
        return std::nullopt;
    return *it;
}

int StableImageWidget::sizeCacheCount()
{
    return int(sizes().order.size());
}

void StableImageWidget::clearSizeCache()
{
    sizes().sizes.clear();
    sizes().order.clear();
}

void StableImageWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF whole = rect();
    if (phase() != Phase::shown) {
        QPainterPath box;
        box.addRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(box, QColor(255, 255, 255, 20));
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawPath(box);
        const QPointF c = whole.center();
        if (m_loading) {
            p.setPen(QPen(QColor(0xFF9F7DFF), 2.5, Qt::SolidLine, Qt::RoundCap));
            const QRectF arc(c.x() - 12, c.y() - 12, 24, 24);
            // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the negated angle
            // makes the three-quarter arc turn clockwise: at 90 degrees it starts at -1440.
            p.drawArc(arc, int(-m_spin->currentValue().toDouble() * 16), 270 * 16);
        } else {
            p.drawPixmap(QPointF(c.x() - 16, c.y() - 16),
                         Icons::pixmap(QStringLiteral("filled/image_not_supported"), QSizeF(32, 32), QColor(255, 255, 255, 140), devicePixelRatioF()));
        }
        return;
    }
    const QSizeF drawn = drawnSize() * scaleAt(width());
    const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
    // A soft shadow under the rounded picture.
    for (int i = 4; i > 0; --i) {
        QPainterPath shade;
        shade.addRoundedRect(target.translated(0, 3).adjusted(-i, -i, i, i), 12 + i, 12 + i);
        p.fillPath(shade, QColor(0, 0, 0, 10));
    }
    QPainterPath clip;
    clip.addRoundedRect(target, 12, 12);
    p.setClipPath(clip);
    // Asks for the width limit and not the current width, so a resize reuses the cached pixmap and
    // only the drawing scales it.
    const QPixmap pixmap = provider(m_image, *m_bytes, m_maxWidth, devicePixelRatioF());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source rectangle is in the pixmap's own pixels, so its plain size() covers the whole
    // picture at any device pixel ratio.
    if (!pixmap.isNull())
        p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
}

void StableImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The bytes are set only once a picture can be shown, so a tap while loading or after a
    // failure does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_bytes && m_onTap)
        m_onTap(*m_bytes);
}

/*
 * Shows a picture of a theme, found and decoded away from the painting, with a spinner until it is
 * there and a mark when it cannot be had. New inputs and sizes go through scheduleReload, which
 * queues one reload; that starts the coroutine load, which fills m_pixmap and m_source.
 * m_generation ties them together: each request raises it, and a load that wakes up to another
 * number gives up without touching the widget. Finished pictures are shared by all these widgets
 * through QPixmapCache.
 */
#include "widgets/common/theme_asset_image.h"

#include "services/theme_art.h"
#include "services/theme_download.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "utils/detached.h"
#include "utils/idle_gate.h"
#include "utils/reset_registry.h"
#include "widgets/common/theme_look.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kTag = QStringLiteral("[ThemeArt] ");

const QColor kBoxGrey(158, 158, 158, 77);
const QColor kSpinnerColour(0xFF9F7DFF);
constexpr int kSpinMs = 1000;

// A pack file that a later download replaced is a new picture under the same name.
QString cacheKey(const QString &source, QSize size, bool cover)
{
    // Size and fit belong in the key because the decoder is given both.
    const QFileInfo file(source);
    return QStringLiteral("theme-art|%1|%2|%3|%4x%5|%6")
        .arg(source)
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.size())
        .arg(size.width())
        .arg(size.height())
        .arg(cover);
}

// The pictures of the theme that was in force go with it. The theme seen last is remembered
// from the first picture made, and compared at every change of the looks.
std::optional<QString> &rememberedTheme()
{
    static std::optional<QString> theme;
    [[maybe_unused]] static const bool registered =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Theme art cache"), [] { theme.reset(); });
    return theme;
}

void clearCacheOnThemeChange()
{
    // The static connects the handler once for the process, however many widgets are made.
    static const bool following = [] {
        QObject::connect(&Appearance::instance(), &Appearance::changed, [] {
            const QString now = ThemeLooks::currentThemeName();
            std::optional<QString> &seen = rememberedTheme();
            // An empty optional equals no name, so the first change after a reset also clears the
            // cache.
            if (seen == now)
                return;
            seen = now;
            // This empties the cache for the whole program, including the small pictures of
            // StretchedBox, which draws them again when it misses them.
            QPixmapCache::clear();
        });
        return true;
    }();
    Q_UNUSED(following);
    // Only an empty value is filled. Overwriting it could hide a change of theme from the handler,
    // which would then keep the old pictures.
    if (!rememberedTheme())
        rememberedTheme() = ThemeLooks::currentThemeName();
}

} // namespace

ThemeAssetImage::ThemeAssetImage(QString themeName, QString fileName, Fit fit, QWidget *parent)
    : QWidget(parent)
    , m_themeName(std::move(themeName))
    , m_fileName(std::move(fileName))
    , m_fit(fit)
{
    clearCacheOnThemeChange();
    m_spin = new AnimationController(this, kSpinMs);
    connect(m_spin, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    m_loops = new IdlePausableLoops(this);
    // Must come last: it may reach setLoading, which uses both the spinner and the loops.
    scheduleReload(false);
}

void ThemeAssetImage::setInputs(const QString &themeName, const QString &fileName)
{
    if (themeName == m_themeName && fileName == m_fileName)
        return;
    m_themeName = themeName;
    m_fileName = fileName;
    scheduleReload(false);
}

QString ThemeAssetImage::shownState() const
{
    if (m_loading)
        return QStringLiteral("loading");
    return m_pixmap.isNull() ? QStringLiteral("broken") : QStringLiteral("picture");
}

void ThemeAssetImage::resizeEvent(QResizeEvent *)
{
    // The old picture stays and is stretched to the new size until the one decoded for it arrives.
    scheduleReload(true);
}

void ThemeAssetImage::scheduleReload(bool keepPicture)
{
    // A load under way is for the old inputs or size.
    ++m_generation;
    // Even a resize shows the spinner when there is no picture to keep, as after a failed load.
    if (!keepPicture || m_pixmap.isNull()) {
        m_pixmap = QPixmap();
        m_source.clear();
        setLoading(true);
    }
    // Changes in a burst share one reload: three resizes before the event loop runs raise the
    // generation three times but queue a single call, which then reads the last size.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(this, &ThemeAssetImage::reload, Qt::QueuedConnection);
}

void ThemeAssetImage::reload()
{
    // Cleared first, so that a change from here on queues a reload of its own.
    m_reloadPending = false;
    const int generation = ++m_generation;
    // In device pixels: a widget of 100 by 80 at a ratio of 2 asks for 200 by 160.
    const QSize drawn = size() * devicePixelRatioF();
    const bool cover = m_fit == Fit::cover;
    Detached::start(load(QPointer<ThemeAssetImage>(this), generation, drawn, cover, m_themeName, m_fileName), kTag);
}

// Every input by value: the widget may go while the pack folder or the decoder is awaited.
QCoro::Task<> ThemeAssetImage::load(QPointer<ThemeAssetImage> self, int generation, QSize drawn, bool cover,
                                    QString theme, QString name)
{
    QString packDir;
    if (theme != QLatin1String("default")) {
        packDir = co_await ThemeDownloadService::getThemeDirectory(theme);
        // The pointer is tested first, as the generation can only be read from a widget that still
        // exists.
        if (!self || self->m_generation != generation)
            co_return;
        // Without a pack folder the loading box stays.
        if (packDir.isEmpty() && ThemeDownloadService::isPackTheme(theme))
            co_return;
    }
    const QStringList sources = ThemeArt::candidates(theme, name, packDir);
    // The first choice drawn before at this size shows at once, without a decoder.
    QPixmap cached;
    // Only the first choice is looked up. A fallback in the cache must not win over a better
    // source that may have appeared since.
    if (!sources.isEmpty() && QPixmapCache::find(cacheKey(sources.first(), drawn, cover), &cached)) {
        // No new check of self is needed: either nothing was awaited yet or the check after the
        // await has just passed.
        self->m_pixmap = cached;
        self->m_source = sources.first();
        self->setLoading(false);
        self->update();
        co_return;
    }
    // Runs on a worker thread and so holds copies only, never the widget.
    auto job = [sources, drawn, cover] { return ThemeArt::decodeFirst(sources, drawn, cover); };
    ThemeArt::Decoded decoded = co_await QtConcurrent::run(std::move(job));
    if (!self || self->m_generation != generation)
        co_return;
    // Loading ends even when nothing could be decoded; the null pixmap then stands for the broken
    // state.
    self->setLoading(false);
    self->m_source = decoded.source;
    // The worker hands over a QImage, and the pixmap is made here, back on the widget's thread.
    self->m_pixmap = decoded.image.isNull() ? QPixmap() : QPixmap::fromImage(decoded.image);
    // A failure is not kept, so the next load tries the sources again.
    if (!self->m_pixmap.isNull())
        QPixmapCache::insert(cacheKey(decoded.source, drawn, cover), self->m_pixmap);
    self->update();
}

void ThemeAssetImage::setLoading(bool loading)
{
    // Repeated requests while loading leave the running spinner alone instead of starting it anew.
    if (loading == m_loading)
        return;
    m_loading = loading;
    if (loading) {
        m_loops->idleLoop(m_spin, [spin = m_spin] { spin->repeat(); });
    } else {
        m_loops->cancelIdleLoop(m_spin);
        m_spin->stop();
    }
    update();
}

void ThemeAssetImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_loading || m_pixmap.isNull()) {
        p.fillRect(rect(), kBoxGrey);
        p.setRenderHint(QPainter::Antialiasing);
        // The mark takes 60 % of the shorter side up to its limit: a box of 100 by 100 gives 36
        // for the spinner and 24 for the icon, one of 50 by 20 gives 12 for both.
        const qreal side = qMin<qreal>(qMin(width(), height()) * 0.6, m_loading ? 36 : 24);
        const QRectF mark(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
        if (m_loading) {
            const qreal stroke = qMax<qreal>(1.5, side / 9);
            p.setPen(QPen(kSpinnerColour, stroke, Qt::SolidLine, Qt::RoundCap));
            // Half the stroke lies outside the arc's line, so the ring is drawn in by that much to
            // stay within the mark.
            const QRectF ring = mark.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
            // drawArc counts in sixteenths of a degree, anticlockwise. The minus turns the
            // three-quarter ring clockwise: a value of 0.25 starts it at -90 degrees.
            p.drawArc(ring, int(-m_spin->value() * 360 * 16), 270 * 16);
        } else {
            Icons::paint(p, mark, QStringLiteral("filled/image_not_supported"), QColor(255, 255, 255, 138));
        }
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture of 200 by 100 in a box of 100 by 100 stays that size under cover and starts at x =
    // -50, losing both ends; otherwise it shrinks to 100 by 50 and starts at y = 25.
    const QSizeF target = QSizeF(m_pixmap.size() / m_pixmap.devicePixelRatioF())
                              .scaled(size(), m_fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF box(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2), target);
    p.setClipRect(rect());
    p.drawPixmap(box, m_pixmap, QRectF(m_pixmap.rect()));
}

#include "widgets/common/theme_asset_image.h"

#include "services/theme_art.h"
#include "services/theme_download.h"
#include "utils/detached.h"

#include <QCoroFuture>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kTag = QStringLiteral("[ThemeArt] ");

struct Decoded {
    QString source;
    QImage image;
};

// Tries each source in turn, decoding at the drawn size so a big picture never lands whole.
Decoded decodeFirst(const QStringList &sources, QSize size, bool cover)
{
    for (const QString &source : sources) {
        QImageReader reader(source);
        const QSize natural = reader.size();
        if (natural.isValid() && !size.isEmpty())
            reader.setScaledSize(natural.scaled(size, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull())
            return {source, std::move(image)};
    }
    return {};
}

QString cacheKey(const QString &source, QSize size, bool cover)
{
    return QStringLiteral("theme-art|%1|%2x%3|%4").arg(source).arg(size.width()).arg(size.height()).arg(cover);
}

} // namespace

ThemeAssetImage::ThemeAssetImage(QString themeName, QString fileName, Fit fit, QWidget *parent)
    : QWidget(parent)
    , m_themeName(std::move(themeName))
    , m_fileName(std::move(fileName))
    , m_fit(fit)
{
    reload();
}

void ThemeAssetImage::setInputs(const QString &themeName, const QString &fileName)
{
    if (themeName == m_themeName && fileName == m_fileName)
        return;
    m_themeName = themeName;
    m_fileName = fileName;
    reload();
}

QString ThemeAssetImage::shownState() const
{
    if (m_loading)
        return QStringLiteral("loading");
    return m_pixmap.isNull() ? QStringLiteral("broken") : QStringLiteral("picture");
}

void ThemeAssetImage::resizeEvent(QResizeEvent *)
{
    reload();
}

void ThemeAssetImage::reload()
{
    const int generation = ++m_generation;
    const QSize drawn = size() * devicePixelRatioF();
    const bool cover = m_fit == Fit::cover;
    m_loading = true;
    Detached::start(load(QPointer<ThemeAssetImage>(this), generation, drawn, cover, m_themeName, m_fileName), kTag);
}

// Every input by value: the widget may go while the pack folder or the decoder is awaited.
QCoro::Task<> ThemeAssetImage::load(QPointer<ThemeAssetImage> self, int generation, QSize drawn, bool cover,
                                    QString theme, QString name)
{
    QString packDir;
    if (theme != QLatin1String("default")) {
        packDir = co_await ThemeDownloadService::getThemeDirectory(theme);
        if (!self || self->m_generation != generation)
            co_return;
        // Without a pack folder the loading box stays.
        if (packDir.isEmpty() && ThemeDownloadService::isPackTheme(theme))
            co_return;
    }
    const QStringList sources = ThemeArt::candidates(theme, name, packDir);
    // The first choice drawn before at this size shows at once, without a decoder.
    QPixmap cached;
    if (!sources.isEmpty() && QPixmapCache::find(cacheKey(sources.first(), drawn, cover), &cached)) {
        self->m_pixmap = cached;
        self->m_source = sources.first();
        self->m_loading = false;
        self->update();
        co_return;
    }
    auto job = [sources, drawn, cover] { return decodeFirst(sources, drawn, cover); };
    Decoded decoded = co_await QtConcurrent::run(std::move(job));
    if (!self || self->m_generation != generation)
        co_return;
    self->m_loading = false;
    self->m_source = decoded.source;
    self->m_pixmap = decoded.image.isNull() ? QPixmap() : QPixmap::fromImage(decoded.image);
    if (!self->m_pixmap.isNull())
        QPixmapCache::insert(cacheKey(decoded.source, drawn, cover), self->m_pixmap);
    self->update();
}

void ThemeAssetImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_loading || m_pixmap.isNull()) {
        p.fillRect(rect(), QColor(158, 158, 158, 77));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF target = QSizeF(m_pixmap.size() / m_pixmap.devicePixelRatioF())
                              .scaled(size(), m_fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF box(QPointF((width() - target.width()) / 2, (height() - target.height()) / 2), target);
    p.setClipRect(rect());
    p.drawPixmap(box, m_pixmap, QRectF(m_pixmap.rect()));
}

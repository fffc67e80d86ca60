/*
 * Draws single-colour icons from SVG drawings and keeps parsed renderers by resource path and
 * finished pixmaps by name, device size and colour. An icon request looks in the pixmap cache
 * first, then among the pictures made ahead from the last start's list, and only then renders the
 * drawing. Work done ahead is collected on the UI thread, which owns the caches and the start's
 * state. prepareLastStart opens the listing of a start and keepForNextStart closes it, so they
 * belong in that order.
 */
#include "toolkit/icons.h"

#include "platform/atomic_file.h"
#include "platform/directories.h"
#include "utils/diag.h"
#include "utils/made_ahead.h"
#include "utils/reset_registry.h"

#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <exception>
#include <memory>
#include <optional>

namespace {

QHash<QString, std::shared_ptr<QSvgRenderer>> &renderers()
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> all;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Icon renderers"), [] { all.clear(); });
    return all;
}

// Drawings being read off the UI thread, by path; read and written on the UI thread only.
QHash<QString, MadeAhead<std::shared_ptr<QSvgRenderer>>> &pendingRenderers()
{
    static QHash<QString, MadeAhead<std::shared_ptr<QSvgRenderer>>> pending;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Icon drawings being read"), [] { pending.clear(); });
    return pending;
}

QSvgRenderer *renderer(const QString &path)
{
    auto it = renderers().find(path);
    if (it == renderers().end()) {
        std::shared_ptr<QSvgRenderer> svg;
        const auto pending = pendingRenderers().find(path);
        if (pending != pendingRenderers().end()) {
            svg = pending->take();
            pendingRenderers().erase(pending);
        } else {
            svg = std::make_shared<QSvgRenderer>(path);
        }
        if (!svg->isValid())
            Diag::line(QStringLiteral("[Icons] cannot draw %1").arg(path));
        // Kept even when invalid, so a bad path is read and logged once and later calls just get
        // null.
        it = renderers().insert(path, svg);
    }
    return it->get()->isValid() ? it->get() : nullptr;
}

QCache<QString, QPixmap> &pixmapCache()
{
    // Costs are in pixels; a few hundred icons of bar size.
    static QCache<QString, QPixmap> cache(4 * 1024 * 1024);
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Icon pixmaps"), [] { cache.clear(); });
    return cache;
}

// Centres the largest box with the natural proportions: a 24x24 drawing in a 48x24 rectangle at
// the origin lands at x 12, y 0. An empty natural size fills the rectangle.
QRectF fitted(const QRectF &rect, const QSizeF &natural)
{
    QSizeF size = natural.isEmpty() ? rect.size() : natural.scaled(rect.size(), Qt::KeepAspectRatio);
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// One tinted picture: its drawing, its size in device pixels and its colour.
struct Picture {
    QString name;
    QSize device;
    QColor color;

    // The pixmap cache, the start's list and the batch made ahead all match on this text, such as
    // round/home|48x48|ffff0000 for opaque red.
    QString key() const
    {
        return QStringLiteral("%1|%2x%3|%4").arg(name).arg(device.width()).arg(device.height()).arg(color.rgba(), 0, 16);
    }
    // One line of the list: name, width, height and colour, apart by tabs.
    QByteArray line() const
    {
        return name.toUtf8() + '\t' + QByteArray::number(device.width()) + '\t' + QByteArray::number(device.height()) + '\t'
            + QByteArray::number(color.rgba(), 16) + '\n';
    }
};

// Every pixel `svg` draws takes the colour; its coverage (and the colour's alpha) stays.
QImage tinted(QSvgRenderer *svg, const QSize &device, const QColor &color)
{
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With no valid drawing the result is transparent but not null, so pixmap() caches it and does
    // not try again.
    if (svg) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, fitted(QRectF(QPointF(0, 0), QSizeF(device)), svg->defaultSize()));
        // SourceIn keeps the fill only where the drawing left coverage, which is why the image had
        // to start transparent: half coverage under a half-transparent colour ends at a quarter.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    return image;
}

// A list of a start's pictures, as another start left it in its file: lines it cannot read,
// drawings the app no longer has and sizes no icon has are passed over.
QList<Picture> readList(const QByteArray &bytes)
{
    constexpr int kMostPictures = 64;
    constexpr int kLargestSide = 1024;
    QList<Picture> pictures;
    for (const QByteArray &line : bytes.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 4)
            continue;
        bool wide = false, high = false, coloured = false;
        const Picture picture{QString::fromUtf8(fields[0]), QSize(fields[1].toInt(&wide), fields[2].toInt(&high)),
                              QColor::fromRgba(fields[3].toUInt(&coloured, 16))};
        const bool sized = picture.device.width() > 0 && picture.device.height() > 0 && picture.device.width() <= kLargestSide
            && picture.device.height() <= kLargestSide;
        if (!wide || !high || !coloured || !sized || !Icons::exists(picture.name))
            continue;
        pictures.append(picture);
        if (pictures.size() == kMostPictures)
            break;
    }
    return pictures;
}

// The pictures of this start, for the next: made ahead from the last start's list, and listed
// as the UI thread asks for them. Read and written on the UI thread only.
struct StartPictures {
    bool listing = false;
    QString file;
    QByteArray lastList;
    QByteArray list;
    QSet<QString> listed;
    // All made in one task: one worker's memory holds what they need while being drawn.
    std::optional<MadeAhead<QHash<QString, QImage>>> making;
    QSet<QString> waiting;
    QHash<QString, QImage> made;

    // Lists a picture once, at its first request while listing is on, so the file keeps the order
    // in which they were asked for.
    void note(const Picture &picture, const QString &key)
    {
        if (!listing || listed.contains(key))
            return;
        listed.insert(key);
        list += picture.line();
    }

    // The picture made ahead for `key`, or a null image.
    QImage take(const QString &key)
    {
        // Asked first, so a picture that was not made ahead never touches the batch. The first hit
        // collects the whole batch into made, and each picture is handed out once; the pixmap
        // cache serves it from then on.
        if (!waiting.remove(key))
            return QImage();
        if (making) {
            made = making->take();
            making.reset();
        }
        return made.take(key);
    }
};

StartPictures &startPictures()
{
    static StartPictures state;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("Icons of the start"), [] { state = StartPictures(); });
    return state;
}

} // namespace

namespace Icons {

QString resourcePath(const QString &name)
{
    if (name.startsWith(QLatin1String(":/")))
        return name;
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

QString forReading(const QString &name, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft)
        return name;
    // Compared with the whole base name, and the first match wins. arrow_forward_ios stands in two
    // pairs, so the order of the first two rows makes it turn into arrow_back_ios_new.
    static const std::pair<QLatin1String, QLatin1String> pairs[] = {
        {QLatin1String("arrow_back_ios_new"), QLatin1String("arrow_forward_ios")},
        {QLatin1String("arrow_back_ios"), QLatin1String("arrow_forward_ios")},
        {QLatin1String("arrow_back"), QLatin1String("arrow_forward")},
        {QLatin1String("chevron_left"), QLatin1String("chevron_right")},
        {QLatin1String("keyboard_arrow_left"), QLatin1String("keyboard_arrow_right")},
        {QLatin1String("navigate_before"), QLatin1String("navigate_next")},
        {QLatin1String("arrow_left"), QLatin1String("arrow_right")},
    };
    // Without a slash the index is -1, so style is empty and base is the whole name;
    // round/chevron_left splits into round/ and chevron_left.
    const qsizetype slash = name.lastIndexOf(u'/');
    const QStringView style = QStringView(name).left(slash + 1);
    const QStringView base = QStringView(name).mid(slash + 1);
    for (const auto &[start, end] : pairs) {
        if (base == start)
            return style.toString() + end;
        if (base == end)
            return style.toString() + start;
    }
    return name;
}

bool exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}

void prepare(const QStringList &names)
{
    // Taken here because the reading runs elsewhere: a QObject can only be moved by the thread it
    // lives in, so the task itself hands the renderer to this one.
    QThread *ui = QThread::currentThread();
    for (const QString &name : names) {
        const QString path = resourcePath(name);
        if (renderers().contains(path) || pendingRenderers().contains(path))
            continue;
        MadeAhead<std::shared_ptr<QSvgRenderer>> read([path, ui] {
            auto svg = std::make_shared<QSvgRenderer>(path);
            // It is drawn, and goes, on the UI thread.
            svg->moveToThread(ui);
            return svg;
        });
        pendingRenderers().insert(path, std::move(read));
    }
}

QPixmap pixmap(const QString &name, const QSizeF &size, const QColor &color, qreal devicePixelRatio)
{
    // Rounded to whole device pixels: 24 at a ratio of 1.25 is 30. Anything that rounds to zero
    // gives a null pixmap.
    const QSize device = (size * devicePixelRatio).toSize();
    if (device.isEmpty())
        return QPixmap();
    const Picture picture{name, device, color};
    const QString key = picture.key();
    if (QPixmap *cached = pixmapCache().object(key))
        return *cached;

    StartPictures &start = startPictures();
    // Only cache misses get here. The picture is listed whether or not it was made ahead, so one
    // from the last list still enters the new one.
    start.note(picture, key);
    QImage image = start.take(key);
    if (image.isNull())
        image = tinted(renderer(resourcePath(name)), device, color);
    QPixmap out = QPixmap::fromImage(std::move(image));
    out.setDevicePixelRatio(devicePixelRatio);
    // The cache owns its copy and deletes it at once when it costs more than the whole cache, so
    // the caller is given out, never the inserted pointer.
    pixmapCache().insert(key, new QPixmap(out), device.width() * device.height());
    return out;
}

void prepareLastStart(const QString &file)
{
    StartPictures &start = startPictures();
    // Drops whatever an earlier call left. Listing is set before the file is opened, so a first
    // start with no file still produces a list.
    start = StartPictures();
    start.listing = true;
    start.file = file;
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly))
        return;
    start.lastList = list.read(64 * 1024);
    QList<Picture> pictures;
    for (const Picture &picture : readList(start.lastList)) {
        const QString key = picture.key();
        if (pixmapCache().contains(key) || start.waiting.contains(key))
            continue;
        start.waiting.insert(key);
        pictures.append(picture);
    }
    if (pictures.isEmpty())
        return;
    // The task works on its own copy of the pictures and returns QImage, which may be painted off
    // the GUI thread where QPixmap in general may not.
    start.making.emplace([pictures] {
        QHash<QString, QImage> made;
        for (const Picture &picture : pictures) {
            // Its own reading of the drawing: the UI thread's renderers stay on the UI thread.
            QSvgRenderer svg(resourcePath(picture.name));
            made.insert(picture.key(), tinted(svg.isValid() ? &svg : nullptr, picture.device, picture.color));
        }
        return made;
    });
}

void keepForNextStart()
{
    StartPictures &start = startPictures();
    if (!start.listing)
        return;
    // Cleared first, so a second call returns above and later requests are no longer listed.
    start.listing = false;
    start.making.reset();
    start.waiting.clear();
    start.made.clear();
    if (start.list == start.lastList || start.list.isEmpty())
        return;
    // File name and list are copied into the task, so it does not touch the state that the UI
    // thread goes on using.
    QThreadPool::globalInstance()->start([file = start.file, list = start.list] {
        try {
            Directories::ensure(QFileInfo(file).absolutePath());
            AtomicFile::write(file, list);
        } catch (const std::exception &e) {
            Diag::line(QStringLiteral("[Icons] cannot keep the start's icons: %1").arg(QString::fromUtf8(e.what())));
        }
    });
}

int waitingAhead()
{
    return int(startPictures().waiting.size());
}

void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color)
{
    if (rect.isEmpty() || color.alpha() == 0)
        return;
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Scaled painters (a pressed button) still get a sharp icon.
    const qreal scale = qMax(1.0, painter.worldTransform().m11());
    // A 24 icon at ratio 2 under a scale of 1.5 is made 72 pixels wide. A painter that shrinks
    // counts as 1, so a shrinking animation reuses one pixmap.
    const QPixmap pm = pixmap(name, square.size(), color, dpr * scale);
    painter.drawPixmap(square, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
}

void paintShadow(QPainter &painter, const QRectF &rect, const QString &name, const BoxShadow &shadow)
{
    if (rect.isEmpty() || shadow.color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal sigma = PaintEffects::blurSigma(shadow.blur);
    // Room for the blur to spread past the icon: sigma 2.1 gives ceil(6.3) + 1 = 8 on each side.
    const qreal margin = std::ceil(3 * sigma) + 1;
    const qreal side = qMin(rect.width(), rect.height());
    // The offset is left out, since it only moves the finished glow; the prefix keeps shadows
    // apart from plain icons in the shared cache.
    const QString key = QStringLiteral("shadow|%1|%2|%3|%4|%5").arg(name).arg(side).arg(shadow.color.rgba(), 0, 16).arg(sigma).arg(dpr);
    QPixmap glow;
    if (QPixmap *cached = pixmapCache().object(key)) {
        glow = *cached;
    } else {
        const QSizeF logical(side + 2 * margin, side + 2 * margin);
        QImage image((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr);
        {
            QPainter p(&image);
            // The silhouette is an icon tinted in the shadow's colour, so it goes through pixmap()
            // and its cache.
            p.drawPixmap(QRectF(margin, margin, side, side), pixmap(name, QSizeF(side, side), shadow.color, dpr),
                         QRectF(QPointF(0, 0), QSizeF(side, side) * dpr));
        }
        image = PaintEffects::blurred(image, sigma * dpr);
        glow = QPixmap::fromImage(image);
        glow.setDevicePixelRatio(dpr);
        pixmapCache().insert(key, new QPixmap(glow), image.width() * image.height());
    }
    // A 24x24 rectangle at the origin, margin 8 and offset (0, 2) put the glow at (-8, -6).
    const QPointF topLeft = rect.center() - QPointF(side / 2 + margin, side / 2 + margin) + shadow.offset;
    painter.drawPixmap(topLeft, glow);
}

void paintPicture(QPainter &painter, const QRectF &rect, const QString &resource)
{
    // An SVG is rendered straight into the painter, with no pixmap kept. The resource must be a
    // full path, as it does not pass through resourcePath.
    if (resource.endsWith(QLatin1String(".svg"))) {
        if (QSvgRenderer *svg = renderer(resource))
            svg->render(&painter, fitted(rect, svg->defaultSize()));
        return;
    }
    QPixmap picture(resource);
    if (!picture.isNull())
        painter.drawPixmap(fitted(rect, picture.size()), picture, QRectF(picture.rect()));
}

} // namespace Icons

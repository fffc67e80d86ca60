#include "toolkit/icons.h"

#include "utils/diag.h"
#include "utils/made_ahead.h"
#include "utils/reset_registry.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>

#include <cmath>
#include <memory>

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

QRectF fitted(const QRectF &rect, const QSizeF &natural)
{
    QSizeF size = natural.isEmpty() ? rect.size() : natural.scaled(rect.size(), Qt::KeepAspectRatio);
    return QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

namespace Icons {

QString resourcePath(const QString &name)
{
    if (name.startsWith(QLatin1String(":/")))
        return name;
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

bool exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}

void prepare(const QStringList &names)
{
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
    const QSize device = (size * devicePixelRatio).toSize();
    if (device.isEmpty())
        return QPixmap();
    const QString key = QStringLiteral("%1|%2x%3|%4").arg(name).arg(device.width()).arg(device.height()).arg(color.rgba(), 0, 16);
    if (QPixmap *cached = pixmapCache().object(key))
        return *cached;

    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (QSvgRenderer *svg = renderer(resourcePath(name))) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, fitted(QRectF(QPointF(0, 0), QSizeF(device)), svg->defaultSize()));
        // Every drawn pixel takes the colour; its coverage (and the colour's alpha) stays.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap out = QPixmap::fromImage(std::move(image));
    out.setDevicePixelRatio(devicePixelRatio);
    pixmapCache().insert(key, new QPixmap(out), device.width() * device.height());
    return out;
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
    const QPixmap pm = pixmap(name, square.size(), color, dpr * scale);
    painter.drawPixmap(square, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
}

void paintShadow(QPainter &painter, const QRectF &rect, const QString &name, const BoxShadow &shadow)
{
    if (rect.isEmpty() || shadow.color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal sigma = PaintEffects::blurSigma(shadow.blur);
    const qreal margin = std::ceil(3 * sigma) + 1;
    const qreal side = qMin(rect.width(), rect.height());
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
            p.drawPixmap(QRectF(margin, margin, side, side), pixmap(name, QSizeF(side, side), shadow.color, dpr),
                         QRectF(QPointF(0, 0), QSizeF(side, side) * dpr));
        }
        image = PaintEffects::blurred(image, sigma * dpr);
        glow = QPixmap::fromImage(image);
        glow.setDevicePixelRatio(dpr);
        pixmapCache().insert(key, new QPixmap(glow), image.width() * image.height());
    }
    const QPointF topLeft = rect.center() - QPointF(side / 2 + margin, side / 2 + margin) + shadow.offset;
    painter.drawPixmap(topLeft, glow);
}

void paintPicture(QPainter &painter, const QRectF &rect, const QString &resource)
{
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

/*
 * Paints one grid tile at a time and spares repeated work with several caches. A call to paint()
 * moves the tile onto a device pixel, lays the selection frame down first, then the tile's cached
 * picture or a direct drawing, and at last a badge. Icons, whole tiles and the selection frame are
 * kept per painter; small shapes common to many tiles sit in one cache used by all painters. The
 * palette is set only at construction, so the per-painter keys leave it out, while the common
 * cache needs the colours in its keys.
 */
#include "features/cloud_files/ui/cloud_tile_painter.h"

#include "features/cloud_files/cloud_tile_rules.h"
#include "toolkit/icons.h"
#include "utils/colors.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

// Accepts only the #RRGGBB form. QColor would also parse "red" or "#abc", but those, like an empty
// or broken value, get the default colour.
QColor folderColorOf(const FileFolder &f)
{
    const QColor c(f.folderColor);
    return c.isValid() && f.folderColor.size() == 7 && f.folderColor.startsWith(u'#') ? c : QColor(0xFF6366F1);
}

// Where `at` lands on a whole device pixel, for a painter that only moves and scales evenly;
// none for one that rotates, shears or scales unevenly.
std::optional<QPointF> onDevicePixel(const QPainter &p, QPointF at)
{
    // The device transform includes the pixel ratio, so the rounding below works on physical
    // pixels.
    const QTransform t = p.deviceTransform();
    // Transform types are ordered by complexity, so anything above TxScale rotates, shears or
    // projects. The sign test also turns away mirrored painters.
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() <= 0)
        return std::nullopt;
    const QPointF d = t.map(at);
    // Rounds on the device and maps back: at ratio 1.5, x = 5 lands on 7.5, rounds to 8 and
    // returns as 5.333.
    return t.inverted().map(QPointF(std::round(d.x()), std::round(d.y())));
}

// The pieces of every grid: they hold icons and colours only, so views and looks share them.
QCache<QString, QPixmap> &pieceCache()
{
    // Costs are in pixels: the pieces of a few tile sizes in every look.
    static QCache<QString, QPixmap> cache(1024 * 1024);
    // At ratio 2 a 48-wide icon box costs about 96 x 96 = 9216, so some 113 of them fit before the
    // least recently used are dropped.
    return cache;
}

} // namespace

// The dot sits 2 inside the end corner, opposite the badge: in a tile 100 wide it spans 76 to 98,
// or 2 to 24 in right to left.
QRectF CloudTilePainter::menuDotRect(const QRectF &rect, bool rtl)
{
    const double x = rtl ? rect.left() + 2 : rect.right() - 2 - kMenuDot;
    return QRectF(x, rect.top() + 2, kMenuDot, kMenuDot);
}

// Both boxes are centred 18 + 24 = 42 below the tile's top, so a file's box spans 18 to 66 and a
// folder's 16 to 68.
QRectF CloudTilePainter::iconBoxIn(const QRectF &rect, bool isFolder)
{
    const double box = isFolder ? 52 : kIconBox;
    const QPointF centre(rect.center().x(), rect.top() + 18 + kIconBox / 2);
    return QRectF(centre.x() - box / 2, centre.y() - box / 2, box, box);
}

// The name starts 18 + 48 + 8 = 74 below the top. A tile shorter than that gives a negative
// height, so only the top may be relied on then.
QRectF CloudTilePainter::nameAreaIn(const QRectF &rect)
{
    const double top = rect.top() + 18 + kIconBox + 8;
    return QRectF(rect.left() + 4, top, rect.width() - 8, rect.bottom() - top);
}

// Repeats the arithmetic paintBase uses to place the count; change both together or the cached
// picture cuts the count off. With a line spacing of 15 and a count 13 high, the count ends at 74
// + 30 + 1 + 13 = 118, so a tile 110 high paints 8 below itself.
QRectF CloudTilePainter::paintedRect(const QRectF &rect, const CloudTile &tile) const
{
    if (!tile.isFolder || tile.folder.filesCount <= 0)
        return rect;
    // Measured once, as an offset from the tile's top: it depends on the palette's fonts alone,
    // not on the tile.
    if (!m_countBottom) {
        // The tiny rectangle at the origin serves only to read the name's offset from the top.
        const double top = nameAreaIn(QRectF(0, 0, 1, 1)).top();
        m_countBottom = top + 2 * QFontMetricsF(m_palette.font(12, QFont::Medium)).lineSpacing() + 1
            + QFontMetricsF(m_palette.font(10.5, QFont::Normal)).height();
    }
    QRectF out = rect;
    out.setBottom(std::max(rect.bottom(), rect.top() + *m_countBottom));
    return out;
}

// Everything that changes the picture is in the key, the pixel ratio too, so moving to a screen
// with another ratio renders a new one. Entries stay for the painter's lifetime.
QPixmap CloudTilePainter::icon(const QString &name, QColor color, double size, qreal dpr)
{
    const QString key = name + QString::number(color.rgba(), 16) + u'@' + QString::number(size) + u'x' + QString::number(dpr);
    auto it = m_icons.constFind(key);
    if (it != m_icons.constEnd())
        return *it;
    const QPixmap pm = Icons::pixmap(name, QSizeF(size, size), color, dpr);
    m_icons.insert(key, pm);
    return pm;
}

// Draws the name on at most two centred lines. A name that fits is drawn from its layout; a longer
// one keeps its first line and has all the rest elided into the second.
void CloudTilePainter::paintName(QPainter &p, const QRectF &area, const QString &name, double pixel)
{
    // The font and its metrics are replaced together. The one caller passes 12, so they are built
    // once.
    if (!m_nameFont || m_nameFont->pixelSize() != int(pixel)) {
        m_nameFont = m_palette.font(pixel, QFont::Medium);
        m_nameMetrics.emplace(*m_nameFont);
    }
    const QFontMetricsF &fm = *m_nameMetrics;
    p.setFont(*m_nameFont);
    p.setPen(m_palette.ink);
    // The name's own script decides its direction.
    p.setLayoutDirection(name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    const double ascent = fm.ascent();
    // The layout that breaks the name also measures its lines; only a name that needs more
    // than two lines is measured again, to cut its second.
    QTextLayout layout(name, *m_nameFont);
    QTextOption option;
    // A long name without spaces still breaks, inside the word if it must.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(Qt::AlignHCenter);
    layout.setTextOption(option);
    layout.beginLayout();
    // Even an empty name yields a first line, so only the second needs a validity check. The first
    // must get its width before the second is created, since that decides where the second begins.
    QTextLine first = layout.createLine();
    first.setLineWidth(area.width());
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(area.width());
    // The third line is only a probe: if it can be created, text is left over after two lines.
    const bool fits = !second.isValid() || !layout.createLine().isValid();
    layout.endLayout();
    if (fits) {
        // Each line centred on the tile, drawn from the glyphs the layout already shaped.
        first.setPosition(QPointF(0, 0));
        if (second.isValid())
            second.setPosition(QPointF(0, fm.lineSpacing()));
        // Puts the first baseline at the area's top plus the font's ascent, as in the elided case
        // below, even when a substituted font gives the line another ascent.
        layout.draw(&p, QPointF(area.left(), area.top() + ascent - first.ascent()));
        return;
    }
    // The space at the break is trimmed, as it would shift the centred text to one side.
    const QString firstText = name.mid(0, first.textLength()).trimmed();
    const QString rest = fm.elidedText(name.mid(first.textLength()).trimmed(), Qt::ElideRight, area.width());
    const double w1 = fm.horizontalAdvance(firstText);
    const double w2 = fm.horizontalAdvance(rest);
    // This form of drawText takes a baseline point, so centring is done by hand: text 60 wide in
    // an area of 92 starts 16 in.
    p.drawText(QPointF(area.left() + (area.width() - w1) / 2, area.top() + ascent), firstText);
    p.drawText(QPointF(area.left() + (area.width() - w2) / 2, area.top() + fm.lineSpacing() + ascent), rest);
}

// Draws a 20-wide circle in the start corner, either straight into the tile or through the piece
// cache. Pass pieces as true only for a tile whose origin is on a device pixel.
void CloudTilePainter::paintBadge(QPainter &p, const QRectF &rect, bool rtl, Badge badge, bool pieces)
{
    const double d = 20;
    const QRectF r(rtl ? rect.right() - 2 - d : rect.left() + 2, rect.top() + 2, d, d);
    const qreal dpr = p.device()->devicePixelRatioF();
    // Must draw relative to the given rectangle alone, because it may be painting into a cached
    // picture instead of the tile.
    const auto draw = [&](QPainter &q, const QRectF &at) {
        q.setPen(Qt::NoPen);
        if (badge == Badge::check) {
            q.setBrush(QColor(kAccent));
            q.drawEllipse(at);
            q.drawPixmap(at.adjusted(3, 3, -3, -3).toRect(), icon(QStringLiteral("round/check"), Qt::white, 14, dpr));
        } else {
            const QColor tint(badge == Badge::failed ? kFailed : kPending);
            q.setBrush(Colors::withOpacity(tint, 0.18));
            q.drawEllipse(at);
            const QString glyph = badge == Badge::failed ? QStringLiteral("round/error_outline") : QStringLiteral("round/cloud_off");
            q.drawPixmap(at.adjusted(3, 3, -3, -3).toRect(), icon(glyph, tint, 14, dpr));
        }
    };
    // Indexed by the Badge value, so the order must match the enum. The name is enough as a key
    // because the badge colours are constants.
    static const QString names[] = {QStringLiteral("check"), QStringLiteral("pending"), QStringLiteral("failed")};
    if (pieces)
        paintPiece(p, rect.topLeft(), r.translated(-rect.topLeft()), names[int(badge)], draw);
    else
        draw(p, r);
}

// The text in what must name everything the drawing depends on besides its geometry, colours
// included: two drawings with the same text and geometry share one picture, even across painters.
void CloudTilePainter::paintPiece(QPainter &p, QPointF tileOrigin, const QRectF &local, const QString &what,
                                  const std::function<void(QPainter &, const QRectF &)> &draw)
{
    const qreal dpr = p.device()->devicePixelRatioF();
    // The picture starts on the device pixel under the piece's corner, so the shape keeps the
    // fraction of a pixel it has in the tile and blits without resampling.
    const QPointF corner(std::floor(local.left() * dpr) / dpr, std::floor(local.top() * dpr) / dpr);
    // With local.left() at 26.25 and ratio 2, the corner is floor(52.5) / 2 = 26 and the piece
    // starts 0.25 inside its picture.
    const QRectF inside = local.translated(-corner);
    // Positions to 1/4096 of a pixel, finer than the rasteriser's own steps.
    QString key = what;
    // The tile's own position stays out of the key, which is what lets different tiles share the
    // picture.
    for (const double v : {inside.left(), inside.top(), inside.width(), inside.height(), double(dpr)})
        key += u'|' + QString::number(qRound64(v * 4096));
    QPixmap *cached = pieceCache().object(key);
    if (!cached) {
        // Rounded up so that a partly covered last pixel is kept: a right edge at 48.25 with ratio
        // 2 needs 97 pixels, not 96.
        QPixmap pm(QSize(int(std::ceil(inside.right() * dpr)), int(std::ceil(inside.bottom() * dpr))));
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter q(&pm);
        q.setRenderHint(QPainter::Antialiasing);
        draw(q, inside);
        q.end();
        const qsizetype cost = qsizetype(pm.width()) * pm.height();
        cached = new QPixmap(pm);
        // The cache takes ownership. If the piece costs more than the whole cache, insert deletes
        // it at once and returns false, so the pointer must not be used and the local copy is
        // drawn.
        if (!pieceCache().insert(key, cached, cost)) {
            p.drawPixmap(tileOrigin + corner, pm);
            return;
        }
    }
    p.drawPixmap(tileOrigin + corner, *cached);
}

// Draws what base() may keep: icon, name, count and menu dot. Selection, highlight and badges stay
// out, since they change without a new key. It leaves font, pen and layout direction changed, so
// the caller must save the painter or discard it.
void CloudTilePainter::paintBase(QPainter &p, const QRectF &r, const CloudTile &tile, bool rtl, bool withMenuDot, bool pieces)
{
    const qreal dpr = p.device()->devicePixelRatioF();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF iconBox = iconBoxIn(r, tile.isFolder);
    const double box = iconBox.width();
    if (tile.isFolder) {
        const QColor color = folderColorOf(tile.folder);
        Icons::paintShadow(p, iconBox, QStringLiteral("round/folder"), BoxShadow{Colors::withOpacity(color, 0.45), QPointF(0, 4), 10, 0});
        p.drawPixmap(iconBox.toRect(), icon(QStringLiteral("round/folder"), color, box, dpr));
    } else {
        const CloudTileRules::CategoryLook look = CloudTileRules::lookOf(tile.file.fileCategory());
        const auto draw = [&](QPainter &q, const QRectF &at) {
            q.setPen(Qt::NoPen);
            q.setBrush(Colors::withOpacity(look.tileColor, 0.12));
            q.drawRoundedRect(at, 12, 12);
            // Leaves a glyph of 48 - 22 = 26 in the middle of the tinted square.
            const QRectF glyph = at.adjusted(11, 11, -11, -11);
            q.drawPixmap(glyph.toRect(), icon(look.icon, look.tileColor, glyph.width(), dpr));
        };
        if (pieces)
            paintPiece(p, r.topLeft(), iconBox.translated(-r.topLeft()), look.icon + QString::number(look.tileColor.rgba(), 16), draw);
        else
            draw(p, iconBox);
    }
    const QRectF nameArea = nameAreaIn(r);
    paintName(p, nameArea, tile.isFolder ? tile.folder.folderName : tile.file.originalFilename, 12);
    if (tile.isFolder && tile.folder.filesCount > 0) {
        p.setFont(m_palette.font(10.5, QFont::Normal));
        p.setPen(m_palette.muted);
        const QFontMetricsF fm(p.font());
        // Room for two name lines is kept even when the name takes one, so the counts of
        // neighbouring folders line up.
        const double y = nameArea.top() + 2 * QFontMetricsF(m_palette.font(12, QFont::Medium)).lineSpacing() + 1;
        p.drawText(QRectF(r.left(), y, r.width(), fm.height()), Qt::AlignHCenter, QString::number(tile.folder.filesCount));
    }
    if (withMenuDot) {
        const QRectF dot = menuDotRect(r, rtl);
        const QColor fill = Colors::withOpacity(m_palette.papercraft ? QColor(0xFF795548) : QColor(Qt::white), 0.08);
        const auto draw = [&](QPainter &q, const QRectF &at) {
            q.setPen(Qt::NoPen);
            q.setBrush(fill);
            q.drawEllipse(at);
            q.drawPixmap(at.adjusted(4, 4, -4, -4).toRect(), icon(QStringLiteral("round/more_horiz"), m_palette.muted, 14, dpr));
        };
        if (pieces)
            paintPiece(p, r.topLeft(), dot.translated(-r.topLeft()),
                       QStringLiteral("dot") + QString::number(fill.rgba(), 16) + QString::number(m_palette.muted.rgba(), 16), draw);
        else
            draw(p, dot);
    }
}

// Returns a null picture the first time a key is asked for, and the caller then draws the tile
// itself. The second request renders and stores it.
QPixmap CloudTilePainter::base(const CloudTile &tile, QSizeF size, bool rtl, qreal dpr)
{
    // Whatever paintBase reads from the tile has to be reflected here, or a changed tile keeps its
    // old picture. The direction counts as well, as it moves the menu dot.
    const QString key = (tile.isFolder ? QStringLiteral("d") + tile.folder.folderUgid + tile.folder.folderName + tile.folder.folderColor
                                              + QString::number(tile.folder.filesCount)
                                        : QStringLiteral("f") + tile.file.fileUgid + tile.file.originalFilename + tile.file.fileType)
        + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@' + QString::number(dpr) + (rtl ? u'r' : u'l');
    auto it = m_bases.constFind(key);
    if (it != m_bases.constEnd())
        return *it;
    // A tile seen once is drawn directly, so the first frame makes no pictures.
    if (!m_seen.contains(key)) {
        // Forgetting the keys costs little: a tile not yet stored is just drawn directly once
        // more.
        if (m_seen.size() > 3000)
            m_seen.clear();
        m_seen.insert(key);
        return QPixmap();
    }
    // The tiles of a few screens are kept; the rest are drawn again when they come back.
    if (m_bases.size() > 1500)
        m_bases.clear();
    // The picture holds the whole painting, the count under a short folder tile too.
    const QRectF painted = paintedRect(QRectF(QPointF(0, 0), size), tile);
    QPixmap pm(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(painted.bottom() * dpr))));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The dot is always part of the stored picture, so paint() asks for one only when the dot is
    // wanted. The origin of a fresh pixmap is a whole device pixel, which the pieces need.
    paintBase(p, QRectF(QPointF(0, 0), size), tile, rtl, true, true);
    p.end();
    m_bases.insert(key, pm);
    return pm;
}

// Keeps a single picture, redrawn when the size, direction or ratio asked for gives another key.
// The negative width in the key marks right to left.
QPixmap CloudTilePainter::selectedFrame(QSizeF size, bool rtl, qreal dpr)
{
    if (m_selected.isNull() || m_selectedKey != QSizeF(size.width() * (rtl ? -1 : 1), size.height() * dpr)) {
        m_selectedKey = QSizeF(size.width() * (rtl ? -1 : 1), size.height() * dpr);
        m_selected = QPixmap((size * dpr).toSize());
        m_selected.setDevicePixelRatio(dpr);
        m_selected.fill(Qt::transparent);
        QPainter p(&m_selected);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(QPointF(0, 0), size);
        p.setPen(QPen(Colors::withOpacity(QColor(kAccent), 0.7), 1.5));
        p.setBrush(Colors::withOpacity(QColor(kAccent), 0.10));
        // Inset by half the 1.5 pen, so the border stays inside the picture.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
        // Drawn directly, since this picture is itself the cache.
        paintBadge(p, r, rtl, Badge::check, false);
    }
    return m_selected;
}

void CloudTilePainter::paint(QPainter &p, const QRectF &rect, const CloudTile &tile, bool rtl, double highlight, bool withMenuDot)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A tile stands on a whole device pixel, as its cached picture does: the first frame and
    // the later ones look alike, and the shared pieces blit.
    const std::optional<QPointF> snapped = onDevicePixel(p, rect.topLeft());
    const QRectF r = snapped ? QRectF(*snapped, rect.size()) : rect;
    // Only folders react to the highlight; for a file it is ignored.
    const bool scaled = tile.isFolder && highlight > 0;
    if (scaled) {
        // At full highlight the tile grows to 1.12 around its centre, at half to 1.06.
        const double scale = 1.0 + 0.12 * highlight;
        const QPointF c = r.center();
        p.translate(c);
        p.scale(scale, scale);
        p.translate(-c);
        p.setPen(QPen(Colors::withOpacity(QColor(kAccent), 0.6 * highlight), 1.5));
        p.setBrush(Colors::withOpacity(QColor(kAccent), 0.10 * highlight));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 14, 14);
    }
    // Enlarging the tile would resample the pieces, so a highlighted folder drawn directly draws
    // its shapes afresh.
    const bool pieces = snapped && !scaled;
    // Goes under the tile's picture, so the tint lies behind the icon and name.
    if (!tile.isFolder && tile.selected)
        p.drawPixmap(r.topLeft(), selectedFrame(r.size(), rtl, p.device()->devicePixelRatioF()));
    const QPixmap picture = withMenuDot ? base(tile, r.size(), rtl, p.device()->devicePixelRatioF()) : QPixmap();
    if (!picture.isNull())
        p.drawPixmap(r.topLeft(), picture);
    else
        paintBase(p, r, tile, rtl, withMenuDot, pieces);
    // One badge at most, as they share a corner: selection hides a failed upload, and a failed
    // upload hides a pending change.
    if (!tile.isFolder && tile.selected)
        ; // the check mark is part of the selected frame
    else if (!tile.isFolder && tile.uploadFailed)
        paintBadge(p, r, rtl, Badge::failed, pieces);
    else if (tile.isFolder ? tile.folder.pendingOp.has_value() : (tile.file.pendingOp.has_value() || tile.pendingEdit))
        paintBadge(p, r, rtl, Badge::pending, pieces);
    p.restore();
}

// Goes through paint() without the menu dot, so it neither reads nor fills the stored tile
// pictures. The tile size must have a positive width, because the scale divides by it: 92.4 / 110
// = 0.84.
QPixmap CloudTilePainter::dragImage(const CloudTile &tile, QSizeF tileSize, int count, bool rtl, qreal dpr)
{
    const double width = 84 * 1.1;
    const double scale = width / tileSize.width();
    // The extra 12 leaves a strip above the tile, where the count badge overlaps its top edge.
    const QSizeF size(width + 12, tileSize.height() * scale + 12);
    QPixmap pm((size * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.9);
    p.translate(0, 12);
    p.scale(scale, scale);
    CloudTile shown = tile;
    // Cleared on a copy, so the dragged tile shows no selection frame and the caller's tile is
    // untouched.
    shown.selected = false;
    paint(p, QRectF(QPointF(0, 0), tileSize), shown, rtl, 0, false);
    // The badge is placed in the picture's own coordinates, at full size and opacity; the pixel
    // ratio still applies.
    p.resetTransform();
    p.setOpacity(1.0);
    if (count > 1) {
        const QString text = QString::number(count);
        QFont font = m_palette.font(11, QFont::Bold);
        p.setFont(font);
        // At least as wide as it is high, so a short number gets a circle; text 18 wide gives a
        // pill of 30.
        const double w = std::max(22.0, QFontMetricsF(font).horizontalAdvance(text) + 12);
        const QRectF badge(rtl ? 0 : size.width() - w, 0, w, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kAccent));
        p.drawRoundedRect(badge, 11, 11);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
    return pm;
}

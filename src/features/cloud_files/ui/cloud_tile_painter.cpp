#include "features/cloud_files/ui/cloud_tile_painter.h"

#include "features/cloud_files/cloud_tile_rules.h"
#include "toolkit/icons.h"
#include "utils/colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

QColor folderColorOf(const FileFolder &f)
{
    const QColor c(f.folderColor);
    return c.isValid() && f.folderColor.size() == 7 && f.folderColor.startsWith(u'#') ? c : QColor(0xFF6366F1);
}

} // namespace

QRectF CloudTilePainter::menuDotRect(const QRectF &rect, bool rtl)
{
    const double x = rtl ? rect.left() + 2 : rect.right() - 2 - kMenuDot;
    return QRectF(x, rect.top() + 2, kMenuDot, kMenuDot);
}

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

void CloudTilePainter::paintName(QPainter &p, const QRectF &area, const QString &name, double pixel)
{
    QFont font = m_palette.font(pixel, QFont::Medium);
    p.setFont(font);
    const QFontMetricsF fm(font);
    QTextOption option(Qt::AlignHCenter);
    // The name's own script decides its direction.
    option.setTextDirection(name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(name, font);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    QList<QTextLine> lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += fm.lineSpacing();
        lines << line;
    }
    layout.endLayout();
    p.setPen(m_palette.ink);
    for (int i = 0; i < lines.size(); ++i) {
        const QTextLine &line = lines.at(i);
        const bool cut = i == lines.size() - 1 && line.textStart() + line.textLength() < name.size();
        QString text = name.mid(line.textStart(), cut ? -1 : line.textLength());
        text = fm.elidedText(text.trimmed(), Qt::ElideRight, area.width());
        p.drawText(QRectF(area.left(), area.top() + line.y(), area.width(), fm.lineSpacing()), text, option);
    }
}

void CloudTilePainter::paintBadge(QPainter &p, const QRectF &rect, bool rtl, bool check)
{
    const double d = 20;
    const QRectF r(rtl ? rect.right() - 2 - d : rect.left() + 2, rect.top() + 2, d, d);
    p.setPen(Qt::NoPen);
    if (check) {
        p.setBrush(QColor(kAccent));
        p.drawEllipse(r);
        p.drawPixmap(r.adjusted(3, 3, -3, -3).toRect(), icon(QStringLiteral("round/check"), Qt::white, 14, p.device()->devicePixelRatioF()));
    } else {
        p.setBrush(Colors::withOpacity(QColor(kPending), 0.18));
        p.drawEllipse(r);
        p.drawPixmap(r.adjusted(3, 3, -3, -3).toRect(), icon(QStringLiteral("round/cloud_off"), QColor(kPending), 14, p.device()->devicePixelRatioF()));
    }
}

void CloudTilePainter::paint(QPainter &p, const QRectF &rect, const CloudTile &tile, bool rtl, double highlight, bool withMenuDot)
{
    const qreal dpr = p.device()->devicePixelRatioF();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = rect;
    if (tile.isFolder && highlight > 0) {
        const double scale = 1.0 + 0.12 * highlight;
        const QPointF c = r.center();
        p.translate(c);
        p.scale(scale, scale);
        p.translate(-c);
        p.setPen(QPen(Colors::withOpacity(QColor(kAccent), 0.6 * highlight), 1.5));
        p.setBrush(Colors::withOpacity(QColor(kAccent), 0.10 * highlight));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 14, 14);
    }
    if (!tile.isFolder && tile.selected) {
        p.setPen(QPen(Colors::withOpacity(QColor(kAccent), 0.7), 1.5));
        p.setBrush(Colors::withOpacity(QColor(kAccent), 0.10));
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 14, 14);
    }
    const double box = tile.isFolder ? 52 : kIconBox;
    const QRectF iconBox(r.center().x() - box / 2, r.top() + 18, box, box);
    if (tile.isFolder) {
        const QColor color = folderColorOf(tile.folder);
        Icons::paintShadow(p, iconBox, QStringLiteral("round/folder"), BoxShadow{Colors::withOpacity(color, 0.45 + 0.3 * highlight), QPointF(0, 4), 10 + 6 * highlight, 0});
        p.drawPixmap(iconBox.toRect(), icon(QStringLiteral("round/folder"), color, box, dpr));
    } else {
        const CloudTileRules::CategoryLook look = CloudTileRules::lookOf(tile.file.fileCategory());
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(look.tileColor, 0.12));
        p.drawRoundedRect(iconBox, 12, 12);
        const QRectF glyph = iconBox.adjusted(11, 11, -11, -11);
        p.drawPixmap(glyph.toRect(), icon(look.icon, look.tileColor, glyph.width(), dpr));
    }
    const QRectF nameArea(r.left() + 4, iconBox.bottom() + 8, r.width() - 8, r.bottom() - iconBox.bottom() - 8);
    paintName(p, nameArea, tile.isFolder ? tile.folder.folderName : tile.file.originalFilename, 12);
    if (tile.isFolder && tile.folder.filesCount > 0) {
        p.setFont(m_palette.font(10.5, QFont::Normal));
        p.setPen(m_palette.muted);
        const QFontMetricsF fm(p.font());
        const double y = nameArea.top() + 2 * QFontMetricsF(m_palette.font(12, QFont::Medium)).lineSpacing() + 1;
        p.drawText(QRectF(r.left(), y, r.width(), fm.height()), Qt::AlignHCenter, QString::number(tile.folder.filesCount));
    }
    if (withMenuDot) {
        const QRectF dot = menuDotRect(r, rtl);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(m_palette.papercraft ? QColor(0xFF795548) : QColor(Qt::white), 0.08));
        p.drawEllipse(dot);
        p.drawPixmap(dot.adjusted(4, 4, -4, -4).toRect(), icon(QStringLiteral("round/more_horiz"), m_palette.muted, 14, dpr));
    }
    if (!tile.isFolder && tile.selected)
        paintBadge(p, r, rtl, true);
    else if (tile.isFolder ? tile.folder.pendingOp.has_value() : (tile.file.pendingOp.has_value() || tile.pendingEdit))
        paintBadge(p, r, rtl, false);
    p.restore();
}

QPixmap CloudTilePainter::dragImage(const CloudTile &tile, QSizeF tileSize, int count, bool rtl, qreal dpr)
{
    const double width = 84 * 1.1;
    const double scale = width / tileSize.width();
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
    shown.selected = false;
    paint(p, QRectF(QPointF(0, 0), tileSize), shown, rtl, 0, false);
    p.resetTransform();
    p.setOpacity(1.0);
    if (count > 1) {
        const QString text = QString::number(count);
        QFont font = m_palette.font(11, QFont::Bold);
        p.setFont(font);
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

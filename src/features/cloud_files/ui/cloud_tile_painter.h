#pragma once

#include "features/cloud_files/ui/drive_palette.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPixmap>
#include <QSet>

#include <QRectF>

#include <functional>
#include <optional>

class QPainter;

// One tile of the drive's grid as the painter sees it.
struct CloudTile {
    bool isFolder = false;
    FileFolder folder;
    CloudFile file;
    bool selected = false;
    bool pendingEdit = false;
    // The server refused the queued upload; the tile waits for the learner's choice.
    bool uploadFailed = false;
};

// Paints the drive's file and folder tiles; keeps the tinted icons it drew so a frame of many
// tiles renders each picture once.
class CloudTilePainter
{
public:
    static constexpr double kIconBox = 48;
    static constexpr double kMenuDot = 22;
    static constexpr QRgb kAccent = 0xFF818CF8;
    static constexpr QRgb kPending = 0xFFF59E0B;
    static constexpr QRgb kFailed = 0xFFEF4444;

    explicit CloudTilePainter(const DrivePalette &palette)
        : m_palette(palette)
    {
    }

    // `highlight` is the folder's drop highlight from 0 to 1; `rtl` places the start corner.
    void paint(QPainter &p, const QRectF &rect, const CloudTile &tile, bool rtl, double highlight = 0, bool withMenuDot = true);
    // The menu dot's circle in a tile at `rect`.
    static QRectF menuDotRect(const QRectF &rect, bool rtl);
    // The icon's box in a tile at `rect`: a folder's larger glyph shares the file box's centre.
    static QRectF iconBoxIn(const QRectF &rect, bool isFolder);
    // Where the name starts: one line for folders and files alike.
    static QRectF nameAreaIn(const QRectF &rect);
    // The tile's rectangle and what it paints below it: a folder's file count reaches into the
    // gap under a short tile.
    QRectF paintedRect(const QRectF &rect, const CloudTile &tile) const;
    // What a drag shows: the tile without its dot, 84 pixels wide, scaled by 1.1, at 90 %,
    // with the number of files on a badge when more than one go.
    QPixmap dragImage(const CloudTile &tile, QSizeF tileSize, int count, bool rtl, qreal dpr);

private:
    // `pieces`: the tile stands on a whole device pixel of a painter that does not scale it, so
    // the pieces every tile shares are blitted from pictures.
    void paintBase(QPainter &p, const QRectF &rect, const CloudTile &tile, bool rtl, bool withMenuDot, bool pieces);
    // A piece many tiles share (a file's icon on its tinted square, the menu dot, a badge) at
    // `local` inside the tile at `tileOrigin`: drawn once at its fraction of a pixel, then
    // blitted. A fill of an antialiased shape hands its spans to Qt's thread pool, which costs
    // more than the fill itself for shapes this small.
    void paintPiece(QPainter &p, QPointF tileOrigin, const QRectF &local, const QString &what,
                    const std::function<void(QPainter &, const QRectF &)> &draw);
    // The tile without its selection, highlight and badges, drawn once.
    QPixmap base(const CloudTile &tile, QSizeF size, bool rtl, qreal dpr);
    // The selection's tint, border and check mark, one picture for every selected tile.
    QPixmap selectedFrame(QSizeF size, bool rtl, qreal dpr);
    QPixmap icon(const QString &name, QColor color, double size, qreal dpr);
    void paintName(QPainter &p, const QRectF &area, const QString &name, double pixel);
    enum class Badge { check, pending, failed };
    void paintBadge(QPainter &p, const QRectF &rect, bool rtl, Badge badge, bool pieces);

    DrivePalette m_palette;
    QHash<QString, QPixmap> m_icons;
    QHash<QString, QPixmap> m_bases;
    QSet<QString> m_seen;
    mutable std::optional<double> m_countBottom;
    std::optional<QFont> m_nameFont;
    std::optional<QFontMetricsF> m_nameMetrics;
    QPixmap m_selected;
    QSizeF m_selectedKey;
};

#include "features/cloud_files/ui/cloud_grid_view.h"
#include "features/cloud_files/ui/cloud_tile_painter.h"

#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class NoHost : public CloudGridHost
{
public:
    void tileTapped(int, Qt::KeyboardModifiers) override {}
    void tileMenu(int) override {}
    void tileSecondary(int) override {}
    void backgroundMenu() override {}
    void clickedEmptySpace() override {}
    void marqueeSelected(const QStringList &) override {}
    QList<CloudFile> dragBundle(int) override { return {}; }
    std::optional<CloudDragOutMime::Export> exportFor(int) override { return std::nullopt; }
    bool accepts(const CloudDragPayload &, const FileFolder &) override { return false; }
    void dropped(const CloudDragPayload &, const FileFolder &) override {}
    void outsideDrag(std::optional<QPoint>, bool) override {}
    void outsideDrop(const QStringList &, QPoint) override {}
};

CloudTile folderTile(int i, int count, bool pending = false)
{
    CloudTile t;
    t.isFolder = true;
    t.folder.folderUgid = QStringLiteral("d%1").arg(i);
    t.folder.folderName = i % 2 ? QStringLiteral("محاضرات") : QStringLiteral("Biology");
    t.folder.folderColor = i % 2 ? QStringLiteral("#22C55E") : QString();
    t.folder.filesCount = count;
    if (pending)
        t.folder.pendingOp = QStringLiteral("create");
    return t;
}

CloudTile fileTile(int i, const char *type, bool selected = false, bool pending = false)
{
    CloudTile t;
    t.file.fileUgid = QStringLiteral("f%1").arg(i);
    t.file.fileType = QLatin1String(type);
    t.file.originalFilename = i % 4 == 3 ? QStringLiteral("Cell biology, a long name cut somewhere %1.%2").arg(i).arg(t.file.fileType)
                                         : QStringLiteral("Lecture %1.%2").arg(i).arg(t.file.fileType);
    t.selected = selected;
    t.pendingEdit = pending;
    return t;
}

QList<CloudTile> folderOfEveryKind()
{
    QList<CloudTile> tiles{folderTile(0, 3), folderTile(1, 12), folderTile(2, 0, true), folderTile(3, 7)};
    static const char *types[] = {"pdf", "mp3", "mp4", "png", "txt", "docx", "pptx", "xlsx", "zip", "bin"};
    for (int i = 0; i < 120; ++i)
        tiles.append(fileTile(i, types[i % 10], i % 5 == 1, i % 7 == 4));
    return tiles;
}

// Channels that differ by more than `tolerance` levels.
int pixelsApart(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int apart = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
            apart += d > tolerance ? 1 : 0;
        }
    }
    return apart;
}

struct GridLook {
    const char *name;
    bool papercraft;
    bool rtl;
    QSize size;
    int scroll;
};

// Tiles stand at fractions of a pixel (the columns stretch to the width). The first frame
// draws them as shapes, later ones from pictures: the grid must not shift or cut anything in
// between, e.g. a folder's file count under a short phone-width tile.
TEST(CloudGridFrames, LaterFramesLookLikeTheFirst)
{
    const GridLook looks[] = {
        {"dark, wide", false, false, QSize(1180, 820), 0},
        {"papercraft, phone", true, false, QSize(390, 844), 0},
        {"dark, phone, right to left", false, true, QSize(390, 844), 0},
        {"papercraft, wide, right to left, scrolled", true, true, QSize(1180, 820), 517},
    };
    for (const GridLook &look : looks) {
        SCOPED_TRACE(look.name);
        CloudGridModel model;
        NoHost host;
        CloudGridView view(&model, &host);
        view.setPalette(DrivePalette::of(look.papercraft));
        view.setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        view.resize(look.size);
        model.setTiles(folderOfEveryKind());
        view.show();
        view.verticalScrollBar()->setValue(look.scroll);
        const auto frame = [&] {
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(look.papercraft ? QColor(0xFFF5EFE0) : QColor(0xFF111827));
            view.render(&image);
            return image;
        };
        const QImage first = frame();
        frame(); // the tiles' pictures are made on their second frame
        const QImage later = frame();
        EXPECT_EQ(pixelsApart(first, later, 8), 0);
    }
}

struct TileCase {
    const char *name;
    CloudTile tile;
    bool rtl;
    bool papercraft;
    qreal dpr;
};

// The pieces tiles share (an icon on its square, the menu dot, a badge) are pictures blitted at
// each tile's offsets; the tile must come out as drawing its shapes in place would make it. A
// painter that scales its two axes apart, here by a hair, draws the shapes in place.
TEST(CloudTilePieces, ATileFromSharedPiecesMatchesItsShapesDrawnInPlace)
{
    const TileCase cases[] = {
        {"pdf", fileTile(0, "pdf"), false, false, 1},
        {"audio, right to left", fileTile(1, "mp3"), true, false, 1},
        {"selected image", fileTile(2, "png", true), false, true, 1},
        {"queued text edit, right to left", fileTile(3, "txt", false, true), true, true, 1},
        {"folder with a count", folderTile(0, 5), false, false, 1},
        {"queued folder", folderTile(1, 0, true), true, false, 1},
        {"archive at twice the pixels", fileTile(4, "zip"), false, false, 2},
        {"queued sheet at twice the pixels", fileTile(5, "xlsx", false, true), true, true, 2},
    };
    // The drive's wide layout stretches tiles to fractions of a pixel.
    const QSizeF tileSize(88.33333, 122.68519);
    for (const TileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](bool inPlace) {
            CloudTilePainter painter(DrivePalette::of(c.papercraft));
            QImage image((QSizeF(120, 150) * c.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            image.fill(c.papercraft ? QColor(0xFFF5EFE0) : QColor(0xFF111827));
            QPainter p(&image);
            if (inPlace)
                p.scale(1.0, 1.0 + 1e-9);
            painter.paint(p, QRectF(QPointF(7, 5), tileSize), c.tile, c.rtl);
            return image;
        };
        const QImage pieces = paint(false), shapes = paint(true);
        EXPECT_EQ(pixelsApart(pieces, shapes, 3), 0);
        // Something was drawn at all: the icon's square or the folder differs from the ground.
        QImage ground = pieces;
        ground.fill(c.papercraft ? QColor(0xFFF5EFE0) : QColor(0xFF111827));
        EXPECT_GT(pixelsApart(pieces, ground, 8), 200);
    }
}

} // namespace

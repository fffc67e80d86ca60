#pragma once

#include "features/cloud_files/cloud_grid_layout.h"
#include "features/cloud_files/cloud_marquee.h"
#include "features/cloud_files/ui/cloud_drag.h"
#include "features/cloud_files/ui/cloud_tile_painter.h"

#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QTimer;

// The tiles of the folder shown: its child folders, then its files.
class CloudGridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { kindRole = Qt::UserRole, idRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // A new list resets the model; the same tiles with other flags only change their rows.
    void setTiles(QList<CloudTile> tiles);
    // Whether the tiles are these folders and files, in this order, as they were given.
    bool holds(const QList<FileFolder> &folders, const QList<CloudFile> &files) const;
    // Only the selection, queued-edit and refused-upload flags change.
    void setFlags(const QSet<QString> &selected, const QSet<QString> &pendingEdits, const QSet<QString> &failedUploads);
    const QList<CloudTile> &tiles() const { return m_tiles; }
    const CloudTile &tile(int row) const { return m_tiles.at(row); }
    int folderCount() const { return m_folders; }

private:
    QList<CloudTile> m_tiles;
    int m_folders = 0;
};

// What the grid reports to the browser that holds it.
class CloudGridHost
{
public:
    virtual ~CloudGridHost() = default;
    virtual void tileTapped(int row, Qt::KeyboardModifiers modifiers) = 0;
    virtual void tileMenu(int row) = 0;
    virtual void tileSecondary(int row) = 0;
    virtual void backgroundMenu() = 0;
    virtual void clickedEmptySpace() = 0;
    virtual void marqueeSelected(const QStringList &fileUgids) = 0;
    virtual QList<CloudFile> dragBundle(int row) = 0;
    // The export a drag out of the row makes when asked; none: the row cannot be dragged out.
    virtual std::optional<CloudDragOutMime::Export> exportFor(int row) = 0;
    virtual bool accepts(const CloudDragPayload &payload, const FileFolder &target) = 0;
    virtual void dropped(const CloudDragPayload &payload, const FileFolder &target) = 0;
    // Paths from outside the drive; `global` is none when the drag left.
    virtual void outsideDrag(std::optional<QPoint> global, bool entered) = 0;
    virtual void outsideDrop(const QStringList &paths, QPoint global) = 0;
};

// A virtualised grid: only the rows in view are painted, positions come from CloudGridLayout.
// The viewport handles the pointer itself: taps, the menu dot, secondary clicks, the rubber
// band, a 500 ms hold that starts a move inside the drive, a mouse drag that carries a file
// out of the app (a folder with Alt held; without, it moves inside the drive), and drops.
class CloudGridView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr double kMargin = 16;
    static constexpr double kBottomSpace = 150;
    static constexpr int kHoldMs = 500;
    static constexpr double kDragSlop = 4;
    static constexpr double kMenuSlop = 12;

    CloudGridView(CloudGridModel *model, CloudGridHost *host, QWidget *parent = nullptr);

    void setPalette(const DrivePalette &palette);
    // Puts the grid's own pointer handling before filters added later (pull-to-refresh).
    void takePointerFirst();
    void setHoveredFolder(const std::optional<QString> &folderUgid);
    const std::optional<QString> &hoveredFolder() const { return m_hovered; }

    CloudGridLayout gridLayout() const;
    // A tile's rectangle in the viewport and on the screen.
    QRectF tileRect(int row) const;
    QRect globalTileRect(int row) const;
    int rowAtGlobal(QPoint global) const;
    std::optional<QRectF> marqueeRect() const;
    // The rows dragged right now, drawn faint.
    const QStringList &draggedKeys() const { return m_dragged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void paintTiles(QPaintEvent *event);
    QPointF toContent(QPointF viewportPoint) const;
    QRectF toViewport(const QRectF &content) const;
    int rowAt(QPointF viewportPoint) const;
    bool onPress(QMouseEvent *event);
    bool onMove(QMouseEvent *event);
    bool onRelease(QMouseEvent *event);
    void onHold();
    void startInAppDrag(int row, bool fromHold);
    void startDragOut(int row);
    void updateMarquee();
    void updateScroll();
    bool onDrag(QEvent *event);
    void setInAppHover(int row);
    void stepHighlights();
    QString keyOf(int row) const;

    CloudGridModel *m_model;
    CloudGridHost *m_host;
    DrivePalette m_palette;
    std::unique_ptr<CloudTilePainter> m_painter;
    CloudMarquee m_marquee;
    std::optional<QString> m_hovered;
    QString m_inAppHover;
    QHash<QString, double> m_highlight;
    QTimer *m_highlightTick;
    QElapsedTimer m_highlightClock;
    QTimer *m_hold;
    int m_pressRow = -1;
    bool m_pressOnDot = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    QPoint m_pressGlobal;
    Qt::KeyboardModifiers m_pressModifiers;
    QStringList m_dragged;
    QRectF m_lastBand;
};

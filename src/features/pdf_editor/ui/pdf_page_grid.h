#pragma once

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PdfRenderer;
class QScrollArea;

// The page manager's grid of page tiles, painted in one widget so that a document of hundreds
// of pages costs only the tiles on screen. Thumbnails are rendered as tiles come into view
// (a few at a time, nearest first) and dropped again once they are far out of it. A tile is
// dragged, carrying its page number, by the shared draggable, and every other tile takes it.
class PdfPageGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxTileWidth = 120;
    static constexpr int kSpacing = 12;
    static constexpr double kAspect = 0.72; // width : height
    static constexpr int kSidePadding = 16;
    static constexpr int kTopPadding = 4;
    static constexpr int kBottomPadding = 16;
    static constexpr int kBadge = 22;
    static constexpr int kMaxRendering = 3;

    explicit PdfPageGrid(QScrollArea *scroll, QWidget *parent = nullptr);
    ~PdfPageGrid() override;

    // A new document (or version) drops every thumbnail; the same one only repaints.
    void setState(std::shared_ptr<PdfRenderer> document, int version, int currentPage, bool busy, bool locked, bool rtl);

    std::function<void(int page)> onTap;
    std::function<void(int page)> onDelete;
    std::function<void(int dragged, int target)> onDrop;

    int pageCount() const;
    int columns() const;
    QRect tileRect(int page) const;
    QRect badgeRect(int page) const;
    bool hasThumbnail(int page) const { return m_thumbs.contains(page); }
    int thumbnailCount() const { return int(m_thumbs.size()); }
    // Rendered since the last document, for tests and the benchmark.
    int rendersStarted() const { return m_rendersStarted; }
    std::optional<int> dragging() const { return m_dragging; }
    // Every tile in view has its picture.
    bool visibleTilesReady() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void thumbnailReady(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Geometry {
        int columns = 1;
        double tileWidth = 0;
        double tileHeight = 0;
    };
    Geometry geometryFor(int width) const;
    int pageAt(QPoint p) const;
    // The page whose delete badge is at `at`, 0 for none (and while the badges are hidden).
    int badgeAt(QPoint at) const;
    QRect viewRect() const;
    void schedule();
    void renderPage(int page);
    void paintTile(QPainter &p, int page, const QRect &r) const;
    // A press on a tile drags its page.
    void makeDraggable();
    // The page a dragged page lands on at `at`; 0 off the tiles, on itself, or while the pages
    // cannot change.
    int dropPageAt(const QVariant &payload, QPointF at) const;

    QPointer<QScrollArea> m_scroll;
    std::shared_ptr<PdfRenderer> m_document;
    int m_version = -1;
    int m_currentPage = 1;
    bool m_busy = false;
    bool m_locked = false;
    bool m_rtl = false;
    QHash<int, QImage> m_thumbs;
    QHash<int, bool> m_inFlight;
    int m_rendersStarted = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Pointer handling.
    std::optional<int> m_pressed;
    QPoint m_pressAt;
    bool m_pressOnBadge = false;
    std::optional<int> m_dragging;
    std::optional<int> m_hover;
    // The drop of the running drag, run once the drag is over.
    std::optional<std::pair<int, int>> m_dropped;
    QSize m_tileSize;
};

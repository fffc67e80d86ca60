#pragma once

#include <QPointF>
#include <QSizeF>
#include <QtGlobal>

#include <optional>

// The page area's pointer rules, kept apart from the widgets so each threshold is tested on its
// own. Positions are global pixels, times milliseconds.

enum class PdfPointerKind { mouse, touch, stylus };
enum class PageTurn { none, previous, next };

// What the page area is doing when a gesture ends; a swipe or a trackpad pan turns the page only
// while nothing else claims the drag.
struct PagingContext {
    bool penActive = false;
    bool editOpen = false;
    bool textSelectable = false;
    double zoomScale = 1.0;
};

// Swipe paging from the pointers seen by the page area's outer observer.
class PdfSwipeTracker
{
public:
    void down(PdfPointerKind kind, QPointF position, qint64 timeMs);
    PageTurn up(QPointF position, qint64 timeMs, const PagingContext &context);
    void cancel();

    int pointersDown() const { return m_count; }

private:
    void reset();

    int m_count = 0;
    std::optional<QPointF> m_start;
    qint64 m_startMs = 0;
    PdfPointerKind m_kind = PdfPointerKind::mouse;
    bool m_multi = false;
};

// Two-finger trackpad pans: a pan that ends far enough sideways turns the page; a pinch or
// rotation never does.
class PdfTrackpadTracker
{
public:
    enum class Update { ignored, accumulated, panView };

    void start(const PagingContext &context);
    // `totalPan` is the gesture's pan so far; `panView` asks the caller to move a zoomed page by
    // this update's own delta.
    Update update(double gestureScale, double rotation, QPointF totalPan, const PagingContext &context,
                  bool viewerPans, bool viewportKnown);
    PageTurn end();

    bool accumulating() const { return m_pan.has_value(); }

private:
    std::optional<QPointF> m_pan;
};

// A tap on the page with the select tool or without editing.
class PdfTapTracker
{
public:
    // `primaryOnly`: for a mouse, whether exactly the primary button is pressed.
    void down(int pointer, PdfPointerKind kind, bool primaryOnly, int page, QPointF position, qint64 timeMs);
    void move(int pointer, QPointF position);
    // The page tapped, when the up completes a tap.
    std::optional<int> up(int pointer, int page, qint64 timeMs);
    void cancel() { m_pointer.reset(); }

    bool tracking() const { return m_pointer.has_value(); }

private:
    std::optional<int> m_pointer;
    PdfPointerKind m_kind = PdfPointerKind::mouse;
    int m_page = 0;
    QPointF m_down;
    qint64 m_downMs = 0;
};

// A position in a page box as page fractions, kept on the page.
QPointF pdfPageFraction(QPointF local, QSizeF box);

#pragma once

#include "features/productivity/planner/ui/planner_parts.h"
#include "toolkit/adaptive_draggable.h"

#include <QBasicTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class PlannerQuickAdd;

// The planner's views, painted from the context: one list of placed items per rebuild, drawn
// only where they meet the exposed area, so long lists cost what shows. Tasks are dragged by a
// private type through the app's draggable; each day area takes only that type.
class PlannerCanvas : public QWidget
{
    Q_OBJECT
public:
    struct Item {
        enum Kind { box, label, task, event, bar, button, zone };
        Kind kind = box;
        QRectF rect;
        QString day; // zones: the day that takes drops
        int index = -1; // tasks and events: into the canvas' lists
        bool large = false;
        QString text;
        QColor color;
        QColor fill;
        qreal size = 13;
        int weight = 400;
        int align = Qt::AlignLeft | Qt::AlignVCenter;
        qreal opacity = 1;
        qreal radius = 12;
        bool dashed = false;
        QString extra;
        QString name; // for tests and accessibility
        qreal trail = 0; // tasks: room kept at the row's end for the focus marker
        std::function<void()> tap;
    };

    explicit PlannerCanvas(QWidget *parent = nullptr);
    void setContext(const PlannerCtx &ctx);
    const PlannerCtx &context() const { return m_ctx; }
    // Lays the items out again for the current width (the rebuild's one layout).
    void relayout();
    const QList<Item> &items() const { return m_items; }
    const QList<PlannerTask> &tasks() const { return m_tasks; }
    const QList<CalendarEvent> &events() const { return m_events; }
    // The item of a kind whose name is `name`; tests tap and drag by it.
    const Item *find(const QString &name) const;
    // A widget the last rebuild placed over the painted items, by its key ("dot-" and a task's
    // identifier for its focus marker).
    QWidget *hosted(const QString &key) const { return m_hosted.value(key); }
    std::optional<QString> hoveredDay() const { return m_hover; }
    int paintedItems() const { return m_painted; }
    QSize sizeHint() const override { return {600, m_height}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return m_height; }

protected:
    virtual void build(qreal width) = 0;

    // Builders for the subclasses.
    qreal addTask(const PlannerTask &task, QRectF rect, bool large, const QString &extra = {}, bool showLabel = false);
    qreal addEvent(const CalendarEvent &event, QRectF rect, bool large);
    void addText(QRectF rect, const QString &text, const QColor &color, qreal size, int weight = 400,
                 int align = Qt::AlignLeft | Qt::AlignVCenter, const QString &name = {});
    void addBox(QRectF rect, const QColor &fill, const QColor &border, qreal radius = 12, qreal opacity = 1, bool dashed = false);
    void addButton(QRectF rect, const QString &text, const QColor &color, std::function<void()> tap, const QString &name,
                   qreal size = 12.5, int weight = 600);
    void addZone(QRectF rect, const QString &day, std::function<void()> tap = {});
    QRectF mirrored(QRectF rect) const;
    // A widget of another room over the painted items at `rect`: made once by `make`, kept
    // while each rebuild places it again, and gone after a rebuild that does not. `show`: the
    // canvas shows it; otherwise it shows itself (a marker that appears only when needed).
    QWidget *host(const QString &key, QRectF rect, const std::function<QWidget *()> &make, bool show = true);
    // The week's summary inside a dashed frame (week cards and side panel); answers its bottom.
    qreal addWeekSummary(QRectF at, const PlannerRangeSummary &summary, const QList<FocusStatsLabel> &labels);
    // The items `make` adds, kept under `key`: the next layout whose `signature` for that key
    // is the same takes them as they are, and they are painted once into a picture that later
    // paints copy, so a change costs only the blocks it touches. The signature holds all the
    // block's items show (a colour read at paint time too).
    void addBlock(const QString &key, const QString &signature, const std::function<void()> &make);
    bool rtl() const { return m_ctx.look.direction == Qt::RightToLeft; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    PlannerCtx m_ctx;
    QList<Item> m_items;
    QList<PlannerTask> m_tasks;
    QList<CalendarEvent> m_events;
    int m_height = 0;

private:
    struct Picture;
    struct Block {
        QString key;
        QString signature;
        QList<Item> items; // their task and event indices count from the block's own first
        QList<PlannerTask> tasks;
        QList<CalendarEvent> events;
        QRectF bounds;
        std::shared_ptr<Picture> picture;
    };
    struct Placed {
        qsizetype begin = 0, end = 0;
        QRectF bounds;
        std::shared_ptr<Picture> picture;
    };
    // Paints a block from its picture, drawing the picture first when it is missing or stale;
    // false when the block is painted item by item instead (a drag of one of its tasks).
    bool paintBlock(QPainter &p, const Placed &block);
    const Item *itemAt(QPointF at, std::initializer_list<Item::Kind> kinds) const;
    std::optional<QString> zoneAt(QPointF at) const;
    void paintItem(QPainter &p, const Item &item);
    void paintBox(QPainter &p, const Item &item);
    // The look's font, made once per context: a new font looks its glyphs up again.
    QFont fontOf(qreal size, int weight = 400, bool struck = false) const;
    // An event's time as its tile shows it, worked out once per event and language.
    QString timeOf(const CalendarEvent &event);
    void placeFocusDots();
    // The width of a task row's extra text or label at its end; 0 without one.
    qreal tailWidth(const Item &item) const;
    // What a press at `at` drags: an open task, past the desktop's drag distance.
    std::optional<AdaptiveDraggable::Config> dragAt(QPoint at);

    std::optional<QPointF> m_pressAt;
    int m_pressed = -1;
    AdaptiveDraggable *m_drag = nullptr;
    bool m_dragging = false;
    std::optional<QString> m_hover;
    QString m_draggedId;
    int m_tipEvent = -1;
    QPoint m_tipAt;
    QBasicTimer m_tipTimer;
    int m_painted = 0;
    QHash<QString, QPointer<QWidget>> m_hosted;
    QSet<QString> m_placed;
    QList<Placed> m_blocks; // in the order of their items
    QHash<QString, Block> m_kept; // by key, from the last layout
    QHash<QString, Block> m_keeping; // what this layout keeps
    QHash<QString, QString> m_times;
    mutable QHash<int, QFont> m_fonts;
};

struct PlannerDayData {
    QHash<QString, PlannerDay> tasks;
    QHash<QString, QList<CalendarEvent>> events;
    QList<PlannerTask> leftovers;
    qint64 focusSeconds = 0;
    PlannerRangeSummary summary;
    QList<FocusStatsLabel> labelStats;
    QString monthSelected;
    std::function<void(const QString &)> onSelect;
};

// The day view: the week strip, today's leftovers, the day's field, events and tasks.
class PlannerDayView : public PlannerCanvas
{
    Q_OBJECT
public:
    explicit PlannerDayView(QWidget *parent = nullptr);
    void setData(PlannerDayData data) { m_data = std::move(data); }
    PlannerQuickAdd *quickAdd() const { return m_add; }

protected:
    void build(qreal width) override;

private:
    PlannerDayData m_data;
    QPointer<PlannerQuickAdd> m_add;
};

// The week on tablets and desktops: one box per day in 2 or 4 columns.
class PlannerWeekBoard : public PlannerCanvas
{
    Q_OBJECT
public:
    static constexpr int kShown = 7;
    explicit PlannerWeekBoard(QWidget *parent = nullptr) : PlannerCanvas(parent) {}
    void setData(PlannerDayData data) { m_data = std::move(data); }
    int columns() const { return m_columns; }

protected:
    void build(qreal width) override;

private:
    PlannerDayData m_data;
    int m_columns = 4;
};

// The week on phones: one card per day, one of them open, then the week's summary.
class PlannerWeekCards : public PlannerCanvas
{
    Q_OBJECT
public:
    explicit PlannerWeekCards(QWidget *parent = nullptr) : PlannerCanvas(parent) {}
    void setData(PlannerDayData data);
    QString openDay() const { return m_open; }

protected:
    void build(qreal width) override;

private:
    PlannerDayData m_data;
    QString m_open;
    QString m_week;
};

// The month grid of the main calendar; on phones the selected day's detail below it.
class PlannerMonthView : public PlannerCanvas
{
    Q_OBJECT
public:
    static constexpr int kKept = 3;
    explicit PlannerMonthView(QWidget *parent = nullptr) : PlannerCanvas(parent) {}
    void setData(PlannerDayData data) { m_data = std::move(data); }
    // 124, 78 or 54 by layout, grown with the text scale (never below 1).
    static qreal cellHeight(PlannerLayout layout, qreal textScale);
    void setTextScale(qreal scale) { m_scale = scale; }
    qreal cellHeightNow() const { return cellHeight(m_ctx.layout, m_scale); }

protected:
    void build(qreal width) override;

private:
    PlannerDayData m_data;
    qreal m_scale = 1;
};

// The panel beside the views: the week's summary, the review box, the undated tasks.
class PlannerSidePanel : public PlannerCanvas
{
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    explicit PlannerSidePanel(QWidget *parent = nullptr);
    struct Data {
        PlannerRangeSummary summary;
        QList<FocusStatsLabel> labelStats;
        QList<PlannerTaskSide::List> lists;
        std::optional<QString> listUgid;
        QList<PlannerTask> undated;
        std::function<void(const std::optional<QString> &)> onList;
        std::function<void()> onLists;
        std::function<void()> onClose;
        std::function<void()> onReview; // none while no review is offered
    };
    void setData(Data data) { m_data = std::move(data); }

protected:
    void build(qreal width) override;

private:
    Data m_data;
};

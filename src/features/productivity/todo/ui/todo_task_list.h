#pragma once

#include "features/productivity/todo/todo_records.h"
#include "features/productivity/todo/todo_style.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "toolkit/row_swipe.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class AnimationController;
class HandleReorder;
class IdlePausableLoops;
class QVariantAnimation;
class TodoTaskList;

// The tasks a list shows, one per row, in the todo state's order.
class TodoTaskModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kTaskRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // Tells the view only what changed: one row gone or come is removed or inserted, the same
    // rows are changed in place; anything else starts over, and answers true.
    bool setTasks(const QList<TodoItem> &tasks);
    const QList<TodoItem> &tasks() const { return m_tasks; }
    int rowOf(const QString &todoUgid) const;
    // What a row's box does, for assistive technology.
    void setBoxLabel(std::function<QString(const TodoItem &task)> label) { m_boxLabel = std::move(label); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<TodoItem> m_tasks;
    std::function<QString(const TodoItem &task)> m_boxLabel;
};

// Paints a task tile: the box, the title (two lines), the notes, the due chip and flag, the
// focus dot and, in the active list, the drag handle; behind a sliding tile its action.
class TodoTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kSideInset = 16;
    static constexpr int kGap = 8;
    static constexpr int kHandle = 36;

    explicit TodoTileDelegate(TodoTaskList *list);

    void setPalette(const TodoPalette &palette);
    void forget() { m_heights.clear(); }
    // The tile of a row, and its box and handle, in the viewport's coordinates.
    QRect tileRect(const QRect &row) const;
    QRect checkRect(const QRect &row) const;
    QRect handleRect(const QRect &row) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // A row's height with what it was measured from, so a layout of thousands of rows compares
    // a few fields instead of parsing dates and shaping text again.
    struct Height {
        int width = 0;
        int looks = -1;
        bool archive = false;
        bool done = false;
        int priority = 0;
        QString title;
        std::optional<QString> notes;
        std::optional<QString> dueDate;
        int height = 0;
        // The title's lines and the notes' line as painted.
        QStringList lines;
        QString notesLine;
    };
    struct Due {
        QString label;
        int days = 0;
    };
    const Height &measured(const TodoItem &task, int width) const;
    int fullHeight(const TodoItem &task, int width) const { return measured(task, width).height; }
    const Due *dueOf(const QString &dueDate) const;
    QFont font(int px, QFont::Weight weight) const;
    void paintTile(QPainter *p, const QRect &tile, const TodoItem &task, bool checked) const;
    void paintAction(QPainter *p, const QRect &tile, const QRect &uncovered, bool start) const;

    TodoTaskList *m_list;
    TodoPalette m_palette;
    mutable QHash<QString, Height> m_heights;
    mutable QHash<QString, std::optional<Due>> m_dues;
    mutable QDate m_duesDay;
};

// The page's virtualised task list: only the rows in view are painted. A tap on a row's box
// ticks it, elsewhere opens it; a secondary click offers complete (or restore) and delete; a
// sideways drag uncovers complete (or restore) from the start edge and delete from the end; in
// the active list the handle at a tile's end drags it to a new place. A ticked row folds away
// over TodoExit's 250 ms before `gone` tells the page.
class TodoTaskList : public QListView
{
    Q_OBJECT
public:
    explicit TodoTaskList(const TodoPalette &palette, QWidget *parent = nullptr);

    void setPalette(const TodoPalette &palette);
    // The shown tasks, the archive or the active ones, with those ticked and leaving.
    void setTasks(const QList<TodoItem> &tasks, bool archive, const QSet<QString> &leaving);
    void setBottomInset(int px);
    bool archive() const { return m_archive; }
    // Starts (or stops) the exit of a ticked row; its box shows ticked at once.
    void setLeaving(const QString &todoUgid, bool leaving);
    bool isLeaving(const QString &todoUgid) const { return m_leaving.contains(todoUgid); }
    // How much of a leaving row is left, 1 down to 0.
    double exitValue(const QString &todoUgid) const { return m_exit.value(todoUgid, 1.0); }
    // A row slid out folds away over RowSwipe::kSlideMs before its action runs: how much of its
    // height is left, 1 down to 0, and which action it shows.
    bool isDismissed(const QString &todoUgid) const { return m_dismissed.contains(todoUgid); }
    double collapseValue(const QString &todoUgid) const;
    std::optional<RowSwipe::Side> dismissedSide(const QString &todoUgid) const;
    // Runs the actions of the rows still folding away now (the page changes list or segment),
    // or hands them over unrun (the page closes and runs them after).
    void finishDismissals();
    QList<QPair<TodoItem, RowSwipe::Side>> takeDismissals();

    QStringList ids() const;
    std::optional<TodoItem> taskOf(const QModelIndex &index) const;
    // The row's task, held by the model until its next change; null for none.
    const TodoItem *taskAt(const QModelIndex &index) const;
    // The focus dot a task shows, from the timers as they were last read.
    FocusTaskDot::Look lookOf(const TodoItem &task) const;
    bool isChecked(const QString &todoUgid) const;
    bool isSkipped(const QString &todoUgid) const;
    // Where a row and its parts are in the viewport; empty for a task not shown.
    QRect rowRect(const QString &todoUgid) const;
    QRect checkRect(const QString &todoUgid) const;
    QRect handleRect(const QString &todoUgid) const;
    QModelIndex indexOf(const QString &todoUgid) const;

    RowSwipe *swipe() const { return m_swipe; }
    HandleReorder *reorder() const { return m_handles; }
    TodoTileDelegate *tileDelegate() const { return m_delegate; }
    double blinkPhase() const;
    // A focus timer runs, so the dots' phase moves; read again whenever the timers change.
    bool anyRunningDot() const { return m_running; }
    // Raised whenever the dots read from the timers change.
    int looksEpoch() const { return m_looksEpoch; }

Q_SIGNALS:
    void checkTapped(const TodoItem &task);
    void opened(const TodoItem &task);
    void finishAsked(const TodoItem &task);
    void deleteAsked(const TodoItem &task);
    void gone(const QString &todoUgid);
    // A row dragged from slot `from` to its final place `to`.
    void moved(int from, int to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    // Answers whether any dot changed.
    bool rereadDots();
    void relayout();

    TodoTaskModel *m_model;
    TodoTileDelegate *m_delegate;
    RowSwipe *m_swipe;
    HandleReorder *m_handles;
    AnimationController *m_blink;
    IdlePausableLoops *m_loops;
    bool m_archive = false;
    bool m_running = false;
    int m_bottom = 32;
    int m_looksEpoch = 0;
    QSet<QString> m_leaving;
    QHash<QString, double> m_exit;
    QHash<QString, FocusTaskDot::Look> m_looks;
    QHash<QString, QVariantAnimation *> m_exits;
    struct Dismissal {
        TodoItem task;
        RowSwipe::Side side = RowSwipe::Side::start;
        double left = 1.0;
        QVariantAnimation *anim = nullptr;
    };
    QHash<QString, Dismissal> m_dismissed;
    void dismiss(const QModelIndex &index, RowSwipe::Side side);
    void act(const TodoItem &task, RowSwipe::Side side);
    void dropDismissal(const QString &todoUgid);
    QPersistentModelIndex m_pressed;
};

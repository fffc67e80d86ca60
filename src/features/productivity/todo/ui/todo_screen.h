#pragma once

#include "features/productivity/todo/todo_records.h"
#include "features/productivity/todo/todo_style.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class Route;
class TodoAddField;
class TodoPill;
class TodoProvider;
class TodoTaskList;

// The bar that offers to undo the latest change for 4 s; a newer offer replaces it.
class TodoUndoBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int showMs = 4000;
    explicit TodoUndoBar(QWidget *parent = nullptr);
    void offer(const TodoPalette &palette, const QString &message, std::function<void()> undo);
    void withdraw();
    QString message() const;
    QPushButton *undoButton() const { return m_undo; }
    bool offered() const { return bool(m_action); }

private:
    QLabel *m_text;
    QPushButton *m_undo;
    QTimer *m_timer;
    std::function<void()> m_action;
};

// The todo page: the list tabs, the active tasks with quick add or the archive, and the whole
// list's actions. Standalone it has a back button and the theme's backdrop; embedded it sits
// in the planner, with a calendar button when it is given an action for it.
class TodoScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TodoScreen(bool embedded = false, std::function<void()> onOpenCalendar = {}, QWidget *parent = nullptr);
    ~TodoScreen() override;
    static Route *route();

    bool showsArchive() const { return m_archive; }
    const QSet<QString> &leavingIds() const { return m_leaving; }
    // The shown list's tasks; empty while the empty state shows.
    TodoTaskList *taskList() const { return m_list; }
    QStringList shownIds() const;
    TodoAddField *addField() const { return m_add; }
    TodoUndoBar *undoBar() const { return m_undo; }
    QToolButton *menuButton() const { return m_menu; }
    QToolButton *clearArchiveButton() const { return m_clearArchive; }
    QPushButton *segmentButton(bool archive) const;
    QList<TodoPill *> tabs() const;

    void setArchive(bool archive);
    void pickList(const std::optional<QString> &listUgid);
    QCoro::Task<> confirmClearAll();
    QCoro::Task<> confirmClearArchive();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void rebuildHeader(bool noActive, bool noArchive);
    void rebuildTabs();
    void rebuildList();
    void placeUndo();
    void check(const TodoItem &task);
    void finishCheck(const QString &todoUgid);
    void complete(const QString &todoUgid);
    void skip(const QString &todoUgid);
    void remove(const QString &todoUgid);
    void reopen(const QString &todoUgid);
    void flushLeaving();
    void showUndo(const QString &message, std::function<void()> undo);
    QCoro::Task<> edit(TodoItem task);
    QCoro::Task<> newList();
    QCoro::Task<> editList(TodoList list);

    bool m_embedded;
    std::function<void()> m_onOpenCalendar;
    TodoPalette m_palette;
    bool m_archive = false;
    QSet<QString> m_leaving;
    bool m_shownOnce = false;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_menu = nullptr;
    QToolButton *m_clearArchive = nullptr;
    QScrollArea *m_tabScroll = nullptr;
    QWidget *m_tabStrip = nullptr;
    QPushButton *m_segActive = nullptr;
    QPushButton *m_segArchive = nullptr;
    TodoAddField *m_add = nullptr;
    TodoTaskList *m_list = nullptr;
    QWidget *m_emptyHost = nullptr;
    TodoUndoBar *m_undo = nullptr;
    // What the header, the tabs and the segments were last built from: a change that leaves
    // them as they were (most ticks) builds none of their widgets again.
    QString m_headerKey;
    QStringList m_tabsKey;
    QString m_segmentsStyle;
};

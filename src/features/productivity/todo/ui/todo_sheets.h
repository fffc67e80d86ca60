#pragma once

#include "features/productivity/todo/todo_records.h"
#include "features/productivity/todo/todo_style.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QPushButton;
class TodoPill;
class TodoProvider;
class TodoTextField;

// Every todo sheet opens this way: a dialog at most 480 wide on a tablet-sized window, else a
// bottom sheet that may take the whole height. Escape or the scrim closes it with nothing.
class Route;
// The same presentation as a route, for a named route's builder.
Route *todoModalRoute(QWidget *context, const TodoPalette &palette, QWidget *content);
QCoro::Task<QVariant> showTodoModal(QWidget *context, TodoPalette palette, QWidget *content);

// The yes/no of a destructive action: true only when confirmed while `context` still stands.
QCoro::Task<bool> showTodoConfirm(QWidget *context, TodoPalette palette, QString title, QString message);

// The task editor. Saving writes the fields back itself; completing, skipping and deleting are
// left to the caller through the result.
class TodoEditor : public QWidget
{
    Q_OBJECT
public:
    TodoEditor(const TodoItem &task, const TodoPalette &palette, QWidget *parent = nullptr);

    TodoTextField *titleField() const { return m_title; }
    TodoTextField *notesField() const { return m_notes; }
    std::optional<QString> due() const { return m_due; }
    int priority() const { return m_priority; }
    std::optional<QString> list() const { return m_list; }
    std::optional<QString> label() const { return m_label; }
    bool showsLeftOver() const;
    // The editor's buttons by name: save, delete, close, focus, leftDone, leftAnother, leftWontDo.
    QPushButton *button(const QString &name) const;

    void save();
    void closeWith(std::optional<TodoEditorResult> result, bool commit);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildChoices();
    void commit();
    QCoro::Task<> pickDate();
    QCoro::Task<> pickLabel();
    TodoItem m_task;
    TodoPalette m_palette;
    TodoTextField *m_title;
    TodoTextField *m_notes;
    std::optional<QString> m_due;
    int m_priority;
    std::optional<QString> m_list;
    std::optional<QString> m_label;
    QWidget *m_choices = nullptr;
    QWidget *m_leftOver = nullptr;
    bool m_closed = false;
};
QCoro::Task<std::optional<TodoEditorResult>> showTodoEditor(QWidget *context, TodoItem task);

// Starts a focus session named after the task, with its label when the focus state still
// knows it; nothing without a focus state.
bool todoCanFocus();
QCoro::Task<> todoFocusOn(TodoItem task);

// The one-line field that adds tasks to a list and stays ready for the next one.
class TodoAddField : public QWidget
{
    Q_OBJECT
public:
    TodoAddField(const TodoPalette &palette, bool autofocus, std::optional<QString> listUgid, QWidget *parent = nullptr);
    TodoTextField *field() const { return m_field; }
    void setList(std::optional<QString> listUgid) { m_list = std::move(listUgid); }
    void focusField();
    void submit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TodoTextField *m_field;
    QPushButton *m_send;
    std::optional<QString> m_list;
};
QCoro::Task<> showTodoQuickAdd(QWidget *context, std::optional<QString> listUgid);

// Creates a list, renames it, picks its icon or deletes it.
class TodoListSheet : public QWidget
{
    Q_OBJECT
public:
    TodoListSheet(std::optional<TodoList> list, const TodoPalette &palette, QWidget *parent = nullptr);
    TodoTextField *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    QString icon() const { return m_icon; }
    void pickIcon(const QString &key);
    void save();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<> remove();
    void restyleSave();
    std::optional<TodoList> m_list;
    TodoPalette m_palette;
    TodoTextField *m_name;
    QString m_icon;
    QPushButton *m_save;
    QPushButton *m_delete = nullptr;
    QWidget *m_leadingIcon;
    QList<TodoPill *> m_tiles;
};
// The new list's id after a creation; none otherwise.
QCoro::Task<std::optional<QString>> showTodoListSheet(QWidget *context, std::optional<TodoList> list = std::nullopt);

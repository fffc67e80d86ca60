#pragma once

#include "features/productivity/todo/todo_records.h"
#include "features/productivity/todo/todo_style.h"
#include "widgets/common/sheet_frame.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class QPainter;
class IdlePausableLoops;
class QLineEdit;
class QPlainTextEdit;
class QVariantAnimation;
class TodoProvider;

// The palette of the current theme and language with the app's font choice.
TodoPalette todoPaletteOf();
// Puts `widget` under the palette's direction and font.
void todoWrap(QWidget *widget, const TodoPalette &palette);
// Calls `rebuild` whenever the theme or the language changes while `widget` lives.
void followTodoLook(QWidget *widget, std::function<void()> rebuild);
// The language code of the app's language.
QString todoLanguageCode();

// What the todo screens and sheets all lean on.
namespace TodoUi {
// The tag of the todo screens' log lines.
inline const QString kTag = QStringLiteral("[Todo] ");
// A colour as a style sheet's rgba().
QString rgba(const QColor &c);
// `c` at opacity `a`, whatever its own.
QColor faded(QColor c, double a);
TodoProvider &todos();
// Completes the tasks on the next turn of the event loop, so that tasks ticked just before a
// page or card closes are completed after the close.
void completeLater(const QStringList &ids);
} // namespace TodoUi

// The frame of every todo sheet: the shared sheet panel in the todo colours.
class TodoSheetFrame : public SheetFrame
{
    Q_OBJECT
public:
    TodoSheetFrame(const TodoPalette &palette, bool dialog, QWidget *parent = nullptr);
    static SheetFrame::Look lookOf(const TodoPalette &palette);
};

// The styled text field: one line (a line edit) or several (a text box that grows to
// `maxLines`, or with its text when none).
class TodoTextField : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        QString hint;
        std::optional<int> maxLength;
        int minLines = 1;
        std::optional<int> maxLines = 1;
        int fontSize = 14;
        bool autofocus = false;
        QWidget *leading = nullptr;
        QWidget *trailing = nullptr;
    };
    TodoTextField(const TodoPalette &palette, Options options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isSingleLine() const { return m_line != nullptr; }
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_box; }
    QWidget *editor() const;

Q_SIGNALS:
    void textChanged(const QString &text);
    // Return in a one-line field.
    void submitted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void restyle();
    void followDirection();
    TodoPalette m_palette;
    Options m_options;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_box = nullptr;
    bool m_focused = false;
};

// A title broken into at most `maxLines` lines of `width`, the last cut with an ellipsis; laid
// out in the direction of its own text (`direction` when it has none).
QStringList todoTitleLines(const QString &title, const QFont &font, int width, int maxLines, Qt::LayoutDirection direction);
// The direction of the first strong character of `text`, else `fallback`.
Qt::LayoutDirection todoTextDirection(const QString &text, Qt::LayoutDirection fallback);

// A task's title: weight 500, cut with an ellipsis after `maxLines`, a done task's struck
// through in the dim colour; written in the direction of its own text.
class TodoTitleText : public QWidget
{
    Q_OBJECT
public:
    TodoTitleText(const TodoItem &task, const TodoPalette &palette, int maxLines, int fontSize, QWidget *parent = nullptr);
    QString text() const { return m_task.title; }
    bool struck() const { return m_task.isCompleted; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QStringList lines(int width) const;
    TodoItem m_task;
    TodoPalette m_palette;
    int m_maxLines;
    int m_fontSize;
};

// The circular completion control: a faint ring, a green tick, or a cross when skipped.
class TodoCheckbox : public QAbstractButton
{
    Q_OBJECT
public:
    TodoCheckbox(bool checked, bool skipped, const TodoPalette &palette, QWidget *parent = nullptr);
    bool isSkipped() const { return m_skipped; }
    void setState(bool checked, bool skipped);
    QSize sizeHint() const override { return {40, 40}; }
    // The box as it is drawn centred in `area`; `k` fades the tick or cross in.
    static void paintBox(QPainter &p, const QRectF &area, const TodoPalette &palette, bool checked, bool skipped, double k = 1);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relabel();
    TodoPalette m_palette;
    bool m_skipped;
    QVariantAnimation *m_fade;
};

// Shows its child, and when told it is leaving fades and folds it away over 250 ms, then calls
// `onGone` unless it stopped leaving meanwhile.
class TodoExit : public QWidget
{
    Q_OBJECT
public:
    static constexpr int durationMs = 250;
    TodoExit(QWidget *child, bool leaving, std::function<void()> onGone, QWidget *parent = nullptr);
    void setLeaving(bool leaving);
    bool leaving() const { return m_leaving; }
    double value() const { return m_value; }
    QWidget *child() const { return m_child; }

private:
    void apply();
    QWidget *m_child;
    bool m_leaving = false;
    double m_value = 1;
    std::function<void()> m_onGone;
    QVariantAnimation *m_anim;
};

// A list's icon drawn at a square size; not announced.
class TodoListIcon : public QWidget
{
    Q_OBJECT
public:
    TodoListIcon(const QString &icon, int size, QWidget *parent = nullptr);
    QString asset() const { return m_asset; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_asset;
    int m_size;
};

// The dot of a task whose pomodoro timer (by name, any case) runs: blinking green, or steady
// amber while paused; nothing otherwise or with no focus state made.
class FocusTaskDot : public QWidget
{
    Q_OBJECT
public:
    enum class Look { none, running, paused };
    FocusTaskDot(const QString &title, int size, QWidget *parent = nullptr);
    Look look() const { return m_look; }
    bool blinking() const;
    static Look lookFor(const QString &title);
    // The looks of the timers by their trimmed, case-folded names, for asking of many titles.
    static QHash<QString, Look> looksByTitle();
    static Look lookIn(const QHash<QString, Look> &looks, const QString &title);
    // The dot of `look` at `centre`; `blink` is the running dot's 0..1 phase.
    static void paintDot(QPainter &p, QPointF centre, int size, Look look, double blink);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reread();
    QString m_title;
    int m_size;
    Look m_look = Look::none;
    AnimationController *m_blink;
    IdlePausableLoops *m_loops;
};

// A task's due chip and priority flag; empty without either.
class TodoMetaRow : public QWidget
{
    Q_OBJECT
public:
    TodoMetaRow(const TodoItem &task, const TodoPalette &palette, QWidget *parent = nullptr);
    static bool hasMeta(const TodoItem &task) { return TodoDue::hasMeta(task); }
    QString dueText() const { return m_due; }
    QColor dueColor() const { return m_dueColor; }
    std::optional<QColor> flagColor() const { return m_flag; }

private:
    QString m_due;
    QColor m_dueColor;
    std::optional<QColor> m_flag;
};

// A small pill-shaped choice (the editor's choices, the card's and the page's list chips).
class TodoPill : public QAbstractButton
{
    Q_OBJECT
public:
    TodoPill(const TodoPalette &palette, const QString &label, QWidget *parent = nullptr);
    void setIcon(const QString &icon, std::optional<QColor> color = std::nullopt);
    void setListIcon(const QString &key);
    void setMark(std::optional<QColor> color);
    void setCount(std::optional<int> count);
    void setEditMark(bool on) { m_edit = on; updateGeometry(); update(); }
    void setFontSize(int px) { m_fontSize = px; updateGeometry(); update(); }
    void setMaxLabelWidth(int w) { m_maxLabel = w; updateGeometry(); update(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TodoPalette m_palette;
    QString m_icon;
    bool m_listIcon = false;
    std::optional<QColor> m_iconColor;
    bool m_hasMark = false;
    std::optional<QColor> m_mark;
    std::optional<int> m_count;
    bool m_edit = false;
    int m_fontSize = 13;
    int m_maxLabel = 160;
};

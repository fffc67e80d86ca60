#pragma once

#include "features/productivity/todo/todo_records.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;

// The colours of the todo screens for one look: the papercraft theme's paper look, else the
// dark one. The values are shared with the focus screens' palette.
struct TodoPalette {
    bool paper = false;
    bool rtl = false;
    // Headings' family; empty means the platform's.
    QString font;

    QColor text() const;
    QColor dim() const;
    QColor faint() const;
    QColor brand() const;
    QColor tile() const;
    QColor tileBorder() const;
    QColor field() const;
    QColor sheetBorder() const;
    QColor sheetBackground() const;
    // Due chips and priority flags: overdue or high red, today or medium amber, low blue.
    QColor red() const;
    QColor amber() const;
    QColor blue() const;

    static constexpr QRgb done = 0xFF22C55E;
    static constexpr QRgb paused = 0xFFF59E0B;
    static constexpr QRgb danger = 0xFFEF4444;
};

namespace TodoListIcons {

struct Group {
    QString group;
    QString folder;
    QStringList names;
};
// subject, lang, general, in display order.
const QList<Group> &groups();
QString defaultKey();
// ":/assets/icons/<folder>/<name>.svg" of a known key, else the default list's icon.
QString assetFor(const QString &icon);
// The label of a key: the subject's title, the language's or the general icon's name, else the
// key's name itself.
QString labelFor(const AppLocalizations &t, const QString &icon);

} // namespace TodoListIcons

namespace TodoDue {

// Whole calendar days from `now`'s day to the "yyyy-MM-dd" day; none for a text naming no day.
std::optional<int> inDays(const QString &dueDate, const QDateTime &now);
// "Today", "Tomorrow", else the language's short date (with the year outside this year).
QString label(const AppLocalizations &t, const QString &languageCode, const QString &dueDate, const QDateTime &now);
// The task shows a meta line: a real due day or a priority.
bool hasMeta(const TodoItem &task);
// The local date text of `now`'s day plus `days`.
QString dayText(const QDateTime &now, int days);
// A task not done whose due day lies before today.
bool isLeftOver(const TodoItem &task, const QDateTime &now);

} // namespace TodoDue

// The default list is "Tasks"; every other list by its own name.
QString todoListName(const AppLocalizations &t, const TodoList &list);

// What the editor sheet closes with; callers compare by position.
enum class TodoEditorResult { deleted, focus, completed, skipped };

// The delete-all confirmation's text for the gathered tasks, of which `archived` are done.
QString todoDeleteAllMessage(const AppLocalizations &t, int count, int archived);

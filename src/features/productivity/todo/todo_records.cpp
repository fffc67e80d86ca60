/*
 * Turns tasks and lists into JSON and back, cleans user text, and holds the rules for ordering,
 * completing and ranking tasks. Incoming JSON goes through tolerant readers that replace unusable
 * values with defaults, while the two output forms differ: the wire form limits values and can
 * refuse a record, the cache form writes what is held. Manual order rests on integer keys with
 * gaps, so an insertion normally needs one new key, and a full gap is answered with no key so that
 * the caller renumbers. The functions keep no state between calls; a change to a task comes back
 * as a new record carrying a new stamp and the dirty mark.
 */
#include "features/productivity/todo/todo_records.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <vector>
#include <cmath>

namespace {

// The whitespace of JavaScript's \s, which the other clients clean with.
bool isSpace(char32_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Differs from QString::trimmed in what counts as space: U+FEFF is stripped here and U+0085 is
// kept. Text made only of spaces ends with `from` equal to `to` and gives an empty string.
QString trimmed(const QString &text)
{
    const QList<uint> ucs = text.toUcs4();
    qsizetype from = 0;
    qsizetype to = ucs.size();
    while (from < to && isSpace(ucs[from]))
        ++from;
    while (to > from && isSpace(ucs[to - 1]))
        --to;
    if (from == 0 && to == ucs.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs.constData() + from), to - from);
}

// Turns each run of whitespace into one plain space, also at the ends: two spaces, "a", a tab, a
// newline and "b" become " a b". Callers therefore trim the result themselves.
QString collapsed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        int width = 1;
        // A surrogate pair is read as one code point and copied whole; the loop's last line then
        // skips its second half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (isSpace(c)) {
            if (!inRun)
                out += QLatin1Char(' ');
            inRun = true;
        } else {
            out += text.mid(i, width);
            inRun = false;
        }
        i += width - 1;
    }
    return out;
}

const QRegularExpression &idPattern()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9-]{8,50}$"));
    return re;
}

const QRegularExpression &iconPattern()
{
    static const QRegularExpression re(QStringLiteral("^[a-z]+:[a-z0-9_-]{1,32}$"));
    return re;
}

// Lets an id or title that arrives as a number or boolean survive as text. Null, undefined, arrays
// and objects give an empty string, so a caller that must tell absent from empty checks before
// calling.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers are printed digit by digit, because QString::number on a double keeps six
        // significant digits: 12345678 would become "1.23457e+07". Below 9.0e15 a double still
        // holds every integer exactly.
        if (d == std::trunc(d) && std::abs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// Stricter than textOf: a number or an empty string counts as no id at all, so a task with such a
// list or label has none.
std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value.toString();
    return std::nullopt;
}

// An absent value is written as an explicit null, which the fromJson readers take as absent again.
QJsonValue orNull(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue orNull(const std::optional<qint64> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

QString shown(const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); }
QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

namespace TodoRules {

// Fractions are cut toward zero, so 2.9 reads as 2 and -2.9 as -2. Text must be a whole decimal
// number, with spaces around it allowed: " 42 " reads as 42, "4.5" as nothing.
std::optional<qint64> readInt(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The cast to qint64 is undefined for values out of its range, which ends near 9.22e18;
        // infinities and NaN are refused for the same reason.
        if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

// Only the number 1 and the exact texts "1" and "true" count as true; 2, "TRUE" and a missing
// member are false.
bool readBool(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1.0;
    if (value.isString())
        return value.toString() == QLatin1String("1") || value.toString() == QLatin1String("true");
    return false;
}

std::optional<QDateTime> parseLocalDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // The pattern insists on ASCII digits with leading zeros; QDate then rejects days that do not
    // exist, such as 2023-02-30.
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    // Where a clock change skips midnight, this is the first moment that exists on that day, so
    // compare the date rather than a 00:00 time.
    return date.startOfDay();
}

// `keys` must be ascending. Between two neighbours the key is their midpoint: 1024 and 2048 give
// 1536, while 5 and 6 leave no room and give none. An index outside the list is moved to the
// nearest end, and an empty list starts at orderStep.
std::optional<qint64> orderAt(const QList<qint64> &keys, int index)
{
    index = std::clamp<int>(index, 0, int(keys.size()));
    const std::optional<qint64> before = index > 0 ? std::optional(keys[index - 1]) : std::nullopt;
    const std::optional<qint64> after = index < keys.size() ? std::optional(keys[index]) : std::nullopt;
    if (!before && !after)
        return orderStep;
    // Insertion at the front halves the first key, 1024 to 512, and so on down to 1. The last free
    // key there is 0, since keys stay non-negative; a first key of 0 forces a renumber.
    if (!before) {
        if (*after >= 2)
            return *after / 2;
        if (*after == 1)
            return 0;
        return std::nullopt;
    }
    // Appending adds a full step until that would pass the ceiling, then halves what is left:
    // after 999500 comes 999750. After 999999 there is no key.
    if (!after) {
        if (*before + orderStep <= orderCeiling)
            return *before + orderStep;
        if (orderCeiling - *before >= 2)
            return *before + (orderCeiling - *before) / 2;
        return std::nullopt;
    }
    if (*after - *before >= 2)
        return *before + (*after - *before) / 2;
    return std::nullopt;
}

// The tasks must already be in display order, as active() returns them, because neighbours are
// taken by position and not searched for.
std::optional<qint64> orderBetween(const QList<TodoItem> &tasks, int index)
{
    QList<qint64> keys;
    keys.reserve(tasks.size());
    for (const TodoItem &t : tasks)
        keys.append(t.sortOrder);
    return orderAt(keys, index);
}

std::optional<qint64> appendOrder(const QList<TodoItem> &tasks) { return orderBetween(tasks, int(tasks.size())); }

QList<qint64> renumber(int n)
{
    QList<qint64> keys;
    if (n < 1)
        return keys;
    // Spreads the keys over at most about half the range, which leaves room to append. Three
    // elements get 1024, 2048 and 3072; 999 elements get a step of 1000000 / 2000 = 500 and end at
    // 499500. The lower bound of 1 keeps keys distinct for very long lists.
    const qint64 step = std::clamp<qint64>(orderCeiling / (2 * (qint64(n) + 1)), 1, orderStep);
    keys.reserve(n);
    for (int i = 1; i <= n; ++i)
        keys.append(step * i);
    return keys;
}

namespace {

// The tasks `keep` picks, stably sorted by `before`; pointers are sorted, so each task is copied
// once, whatever the list's length.
template<typename Keep, typename Before>
QList<TodoItem> sortedPick(const QList<TodoItem> &tasks, Keep keep, Before before)
{
    std::vector<const TodoItem *> picked;
    picked.reserve(size_t(tasks.size()));
    for (const TodoItem &t : tasks)
        if (keep(t))
            picked.push_back(&t);
    std::stable_sort(picked.begin(), picked.end(), [&](const TodoItem *a, const TodoItem *b) { return before(*a, *b); });
    QList<TodoItem> out;
    out.reserve(qsizetype(picked.size()));
    for (const TodoItem *t : picked)
        out.append(*t);
    return out;
}

} // namespace

// Equal order keys can occur, so the id decides between them; the result then does not depend on
// the order in which the records are held.
QList<TodoItem> active(const QList<TodoItem> &tasks)
{
    return sortedPick(tasks, [](const TodoItem &t) { return !t.isCompleted; }, [](const TodoItem &a, const TodoItem &b) {
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return a.todoUgid < b.todoUgid;
    });
}

// Newest completion first. A completed task without a completion time counts as 0 and sinks below
// those with a later one; equal times fall back to the id.
QList<TodoItem> archive(const QList<TodoItem> &tasks)
{
    return sortedPick(tasks, [](const TodoItem &t) { return t.isCompleted; }, [](const TodoItem &a, const TodoItem &b) {
        const qint64 ta = a.completedAtMs.value_or(0);
        const qint64 tb = b.completedAtMs.value_or(0);
        if (ta != tb)
            return ta > tb;
        return a.todoUgid < b.todoUgid;
    });
}

// The order key stays as it was. The stamp and the dirty mark are set together, as in reopen(), so
// that a changed record is also one marked for sync.
TodoItem complete(const TodoItem &task, qint64 completedAtMs, qint64 stamp)
{
    TodoItem t = task;
    t.isCompleted = true;
    t.completedAtMs = completedAtMs;
    t.isSkipped = false;
    t.clientUpdatedAtMs = stamp;
    t.dirty = true;
    return t;
}

TodoItem skip(const TodoItem &task, qint64 completedAtMs, qint64 stamp)
{
    TodoItem t = complete(task, completedAtMs, stamp);
    // Must come after complete(), which clears the skipped mark.
    t.isSkipped = true;
    return t;
}

// The caller supplies a new order key, since the place the task once had may be taken by now.
// Completion time and skipped mark go too, because both describe only a completed task.
TodoItem reopen(const TodoItem &task, qint64 sortOrder, qint64 stamp)
{
    TodoItem t = task;
    t.isCompleted = false;
    t.completedAtMs.reset();
    t.isSkipped = false;
    t.sortOrder = sortOrder;
    t.clientUpdatedAtMs = stamp;
    t.dirty = true;
    return t;
}

int doneOn(const QList<TodoItem> &tasks, const QDateTime &day)
{
    const QDate date = day.toLocalTime().date();
    const qint64 from = date.startOfDay().toMSecsSinceEpoch();
    // The end is the start of the next day instead of 24 hours later, so days of 23 or 25 hours
    // are counted right. The range is half open: a task done exactly at midnight belongs to the
    // new day only.
    const qint64 to = date.addDays(1).startOfDay().toMSecsSinceEpoch();
    int n = 0;
    for (const TodoItem &t : tasks)
        if (t.isCompleted && !t.isSkipped && t.completedAtMs && *t.completedAtMs >= from && *t.completedAtMs < to)
            ++n;
    return n;
}

// The due date is looked at first, so an overdue task of high priority ranks 0 and not 2. A task
// due tomorrow is urgent only through priority 3, and a date that cannot be parsed counts as no
// date.
std::optional<int> urgency(const TodoItem &task, const QDateTime &now)
{
    if (task.dueDate) {
        if (const auto due = parseLocalDate(*task.dueDate)) {
            const QDate today = now.toLocalTime().date();
            if (due->date() < today)
                return 0;
            if (due->date() == today)
                return 1;
        }
    }
    if (task.priority >= 3)
        return 2;
    return std::nullopt;
}

// Completed tasks are not filtered out, so pass active ones. The stable sort keeps the given order
// within a rank: ranks 2, 0, 1, 0, 2 come out as 0, 0, 1, 2 and the last is dropped.
QList<TodoItem> urgent(const QList<TodoItem> &tasks, const QDateTime &now)
{
    QList<std::pair<int, TodoItem>> ranked;
    for (const TodoItem &t : tasks)
        if (const auto u = urgency(t, now))
            ranked.append({*u, t});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TodoItem> out;
    for (qsizetype i = 0; i < ranked.size() && i < 4; ++i)
        out.append(ranked[i].second);
    return out;
}

} // namespace TodoRules

bool TodoItem::isValidId(const QString &id) { return idPattern().match(id).hasMatch(); }

QString TodoItem::cap(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    int units = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A pair counts as two units and is taken whole or not at all. With max 500 and a pair
        // starting at index 499, the result has 499 units.
        const int width = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        if (units + width > max)
            break;
        units += width;
        i += width;
    }
    return text.left(i);
}

// The second trim is needed because the cut can fall right behind a space: if the 500th unit is
// one, the title ends up with 499.
QString TodoItem::cleanTitle(const QString &title) { return trimmed(cap(trimmed(collapsed(title)), titleMax)); }

// Line breaks and inner spacing survive, unlike in a title. Notes that are blank after trimming
// become absent instead of an empty string.
std::optional<QString> TodoItem::cleanNotes(const std::optional<QString> &notes)
{
    if (!notes)
        return std::nullopt;
    const QString t = trimmed(*notes);
    if (t.isEmpty())
        return std::nullopt;
    return cap(t, notesMax);
}

TodoItem TodoItem::fromJson(const QJsonObject &json)
{
    using namespace TodoRules;
    TodoItem t;
    t.todoUgid = textOf(json.value(QLatin1String("todo_ugid")));
    t.title = textOf(json.value(QLatin1String("title")));
    const QJsonValue notes = json.value(QLatin1String("notes"));
    if (!notes.isUndefined() && !notes.isNull())
        t.notes = textOf(notes);
    t.isCompleted = readBool(json.value(QLatin1String("is_completed")));
    t.completedAtMs = readInt(json.value(QLatin1String("completed_at_ms")));
    const QJsonValue due = json.value(QLatin1String("due_date"));
    if (due.isString() && parseLocalDate(due.toString()))
        t.dueDate = due.toString();
    // Clamped as qint64 before narrowing: 4294967297 becomes 3, while a cast to int first would
    // turn it into 1.
    t.priority = int(std::clamp<qint64>(readInt(json.value(QLatin1String("priority"))).value_or(0), 0, 3));
    t.sortOrder = readInt(json.value(QLatin1String("sort_order"))).value_or(0);
    t.clientUpdatedAtMs = readInt(json.value(QLatin1String("client_updated_at_ms"))).value_or(0);
    t.listUgid = nonEmptyText(json.value(QLatin1String("list_ugid")));
    t.labelUgid = nonEmptyText(json.value(QLatin1String("label_ugid")));
    // Keeps the rule that only a completed task can be skipped, whatever the input says.
    t.isSkipped = t.isCompleted && readBool(json.value(QLatin1String("is_skipped")));
    t.dirty = readBool(json.value(QLatin1String("dirty")));
    return t;
}

// Gives none when the id does not match the pattern or the title is blank. Other values are
// brought into range instead of blocking the task: an order key of 1200000 goes out as 1000000,
// and a malformed due date as null.
std::optional<QJsonObject> TodoItem::toWire() const
{
    const QString cleaned = cap(trimmed(title), titleMax);
    if (!isValidId(todoUgid) || cleaned.isEmpty())
        return std::nullopt;
    QJsonObject o;
    o.insert(QLatin1String("todo_ugid"), todoUgid);
    o.insert(QLatin1String("title"), cleaned);
    o.insert(QLatin1String("notes"), notes ? QJsonValue(cap(*notes, notesMax)) : QJsonValue(QJsonValue::Null));
    o.insert(QLatin1String("is_completed"), isCompleted);
    o.insert(QLatin1String("completed_at_ms"),
             completedAtMs && *completedAtMs >= 0 ? QJsonValue(*completedAtMs) : QJsonValue(QJsonValue::Null));
    o.insert(QLatin1String("due_date"),
             dueDate && TodoRules::parseLocalDate(*dueDate) ? QJsonValue(*dueDate) : QJsonValue(QJsonValue::Null));
    o.insert(QLatin1String("priority"), std::clamp(priority, 0, 3));
    o.insert(QLatin1String("sort_order"), std::clamp<qint64>(sortOrder, 0, TodoRules::orderCeiling));
    o.insert(QLatin1String("client_updated_at_ms"), std::max<qint64>(clientUpdatedAtMs, 0));
    // A malformed list id is sent as null, so the task still goes out, but without a list. The
    // label is treated the same way.
    o.insert(QLatin1String("list_ugid"), listUgid && isValidId(*listUgid) ? QJsonValue(*listUgid) : QJsonValue(QJsonValue::Null));
    o.insert(QLatin1String("label_ugid"), labelUgid && isValidId(*labelUgid) ? QJsonValue(*labelUgid) : QJsonValue(QJsonValue::Null));
    o.insert(QLatin1String("is_skipped"), isCompleted && isSkipped);
    return o;
}

// Applies no limits and refuses nothing, so a task that toWire() turns down is still kept locally,
// along with its dirty mark.
QJsonObject TodoItem::toCache() const
{
    QJsonObject o;
    o.insert(QLatin1String("todo_ugid"), todoUgid);
    o.insert(QLatin1String("title"), title);
    o.insert(QLatin1String("notes"), orNull(notes));
    o.insert(QLatin1String("is_completed"), isCompleted);
    o.insert(QLatin1String("completed_at_ms"), orNull(completedAtMs));
    o.insert(QLatin1String("due_date"), orNull(dueDate));
    o.insert(QLatin1String("priority"), priority);
    o.insert(QLatin1String("sort_order"), sortOrder);
    o.insert(QLatin1String("client_updated_at_ms"), clientUpdatedAtMs);
    o.insert(QLatin1String("list_ugid"), orNull(listUgid));
    o.insert(QLatin1String("label_ugid"), orNull(labelUgid));
    o.insert(QLatin1String("is_skipped"), isSkipped);
    o.insert(QLatin1String("dirty"), dirty);
    return o;
}

QString TodoItem::toString() const
{
    // All values go in through one arg() call, which replaces the markers in a single pass; with
    // chained calls a title containing "%3" would be filled in as a marker.
    return QStringLiteral("TodoItem(%1, \"%2\", done=%3, skipped=%4, order=%5, list=%6, label=%7, dirty=%8)")
        .arg(todoUgid, title, shown(isCompleted), shown(isSkipped), QString::number(sortOrder), shown(listUgid),
             shown(labelUgid), shown(dirty));
}

// Cleaned like a task title, with nameMax as the limit; an empty result makes toWire() refuse the
// list.
QString TodoList::cleanName(const QString &name) { return trimmed(TodoItem::cap(trimmed(collapsed(name)), nameMax)); }

// An absent or malformed icon becomes the default one, so the result is never empty. The form is a
// lowercase prefix, a colon and 1 to 32 characters, as in "general:tasks".
QString TodoList::cleanIcon(const std::optional<QString> &icon)
{
    if (icon && iconPattern().match(*icon).hasMatch())
        return *icon;
    return QStringLiteral("general:tasks");
}

// Works on its own copy, so the caller's list keeps its order.
QList<TodoList> TodoList::sorted(QList<TodoList> lists)
{
    std::stable_sort(lists.begin(), lists.end(), [](const TodoList &a, const TodoList &b) { return a.sortOrder < b.sortOrder; });
    return lists;
}

TodoList TodoList::fromJson(const QJsonObject &json)
{
    using namespace TodoRules;
    TodoList l;
    const QJsonValue id = json.value(QLatin1String("list_ugid"));
    // A missing id becomes an empty string and not an absent one: an absent id means the default
    // list, which must not come out of stored or received data.
    l.listUgid = (id.isUndefined() || id.isNull()) ? QString() : textOf(id);
    l.name = cleanName(textOf(json.value(QLatin1String("name"))));
    const QJsonValue icon = json.value(QLatin1String("icon"));
    l.icon = cleanIcon((icon.isUndefined() || icon.isNull()) ? std::nullopt : std::optional(textOf(icon)));
    l.sortOrder = readInt(json.value(QLatin1String("sort_order"))).value_or(0);
    l.clientUpdatedAtMs = readInt(json.value(QLatin1String("client_updated_at_ms"))).value_or(0);
    l.dirty = readBool(json.value(QLatin1String("dirty")));
    return l;
}

// The default list has no id and is turned down here, as is a list whose name cleans to nothing.
std::optional<QJsonObject> TodoList::toWire() const
{
    const QString cleaned = cleanName(name);
    if (!listUgid || !TodoItem::isValidId(*listUgid) || cleaned.isEmpty())
        return std::nullopt;
    QJsonObject o;
    o.insert(QLatin1String("list_ugid"), *listUgid);
    o.insert(QLatin1String("name"), cleaned);
    o.insert(QLatin1String("icon"), cleanIcon(icon));
    o.insert(QLatin1String("sort_order"), std::clamp<qint64>(sortOrder, 0, TodoRules::orderCeiling));
    o.insert(QLatin1String("client_updated_at_ms"), std::max<qint64>(clientUpdatedAtMs, 0));
    return o;
}

QJsonObject TodoList::toCache() const
{
    QJsonObject o;
    o.insert(QLatin1String("list_ugid"), listUgid.value_or(QString()));
    o.insert(QLatin1String("name"), name);
    o.insert(QLatin1String("icon"), icon);
    o.insert(QLatin1String("sort_order"), sortOrder);
    o.insert(QLatin1String("client_updated_at_ms"), clientUpdatedAtMs);
    o.insert(QLatin1String("dirty"), dirty);
    return o;
}

QString TodoList::toString() const
{
    return QStringLiteral("TodoList(%1, \"%2\", %3, order=%4, dirty=%5)")
        .arg(shown(listUgid), name, icon, QString::number(sortOrder), shown(dirty));
}

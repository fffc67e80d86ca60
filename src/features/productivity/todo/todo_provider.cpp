#include "features/productivity/todo/todo_provider.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_lifecycle.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[Todo] ");

QString newUgid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The default list has no id, so its tasks are grouped under the empty key.
QString keyOf(const std::optional<QString> &listUgid) { return listUgid.value_or(QString()); }

// An id of the wrong form counts as no label, so add and setLabel leave the task without one
// instead of failing.
std::optional<QString> validLabel(const std::optional<QString> &labelUgid)
{
    if (labelUgid && TodoItem::isValidId(*labelUgid))
        return labelUgid;
    return std::nullopt;
}

// Having no session reads as an empty token, on which syncNow stops. stillCurrent compares the
// same value, so signing out during a sync also counts as a change of token.
QString currentToken() { return Session::token().value_or(QString()); }

} // namespace

TodoProvider::TodoProvider(ApiTransport transport, QObject *parent)
    : QObject(parent), m_syncClient(std::move(transport))
{
    // Returning to the foreground syncs only what is already loaded. Before that nothing is needed
    // here, since the load ends with a sync of its own.
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed && m_loaded)
            Detached::start(syncNow(), kTag);
    });
    // The last change reaches the disk before the app ends.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (!m_disposed)
                flushWrites();
        });
}

TodoProvider::~TodoProvider()
{
    // After dispose the state has already been flushed if a write was due, so it is not handed
    // over again.
    if (!m_disposed)
        flushWrites();
    m_disposed = true;
}

// ---- views

void TodoProvider::invalidate() { m_viewsValid = false; }

// Rebuilds all cached views in one go if a change made them invalid. It is const because the
// caches are derived from m_items and m_lists, so any code that assigns those two must call
// invalidate before the next read.
void TodoProvider::buildGroups() const
{
    if (m_viewsValid)
        return;
    m_activeView = TodoRules::active(m_items);
    m_archiveView = TodoRules::archive(m_items);
    m_activeByList.clear();
    m_archiveByList.clear();
    // Grouping goes through norm, so a task whose list is not known here shows up in the default
    // list instead of vanishing from every list.
    for (const TodoItem &t : m_activeView)
        m_activeByList[keyOf(norm(t.listUgid))].append(t);
    for (const TodoItem &t : m_archiveView)
        m_archiveByList[keyOf(norm(t.listUgid))].append(t);
    // The default list is not an entry of m_lists. It is put in front here, so positions in this
    // view are one higher than those in the sorted m_lists that reorderLists works with.
    m_listsView = QList<TodoList>{TodoList::defaultList()} + TodoList::sorted(m_lists);
    m_viewsValid = true;
}

// The reference points into the cache, whose content is replaced on the first read after a change.
// Copy the list if it must outlast an edit.
const QList<TodoItem> &TodoProvider::active() const
{
    buildGroups();
    return m_activeView;
}

const QList<TodoItem> &TodoProvider::archive() const
{
    buildGroups();
    return m_archiveView;
}

// A list without tasks has no group, and value then gives an empty list. An unknown id yields the
// tasks of the default list.
QList<TodoItem> TodoProvider::activeIn(const std::optional<QString> &listUgid) const
{
    buildGroups();
    return m_activeByList.value(keyOf(norm(listUgid)));
}

QList<TodoItem> TodoProvider::archiveIn(const std::optional<QString> &listUgid) const
{
    buildGroups();
    return m_archiveByList.value(keyOf(norm(listUgid)));
}

QList<TodoItem> TodoProvider::urgent(const std::optional<QString> &listUgid) const
{
    return TodoRules::urgent(activeIn(listUgid), Clock::instance().now());
}

int TodoProvider::doneTodayCount() const { return TodoRules::doneOn(m_items, Clock::instance().now()); }

// Searches m_items itself and not the views, so it finds active and archived tasks alike and works
// in the middle of an edit, before invalidate has been called.
std::optional<TodoItem> TodoProvider::byId(const QString &todoUgid) const
{
    for (const TodoItem &t : m_items)
        if (t.todoUgid == todoUgid)
            return t;
    return std::nullopt;
}

const QList<TodoList> &TodoProvider::lists() const
{
    buildGroups();
    return m_listsView;
}

// Falls back to the default list for no id or an unknown one, so callers get a list to show in
// either case. To tell whether the id was found, check listUgid of the result, as run does for
// refused records.
TodoList TodoProvider::listById(const std::optional<QString> &listUgid) const
{
    const std::optional<QString> id = norm(listUgid);
    if (id)
        for (const TodoList &l : m_lists)
            if (l.listUgid == id)
                return l;
    return TodoList::defaultList();
}

std::optional<QString> TodoProvider::selectedListFor(TodoSurface surface) const
{
    const auto it = m_selection.constFind(surface);
    if (it == m_selection.constEnd())
        return std::nullopt;
    // A stored selection may name a list that is gone by now, for example after a merge, so it is
    // checked on each read and then means the default list.
    return norm(*it);
}

// Maps an id to itself if the list exists and to nullopt, the default list, otherwise. Edits and
// views both use it, so they agree on where a task with an unknown list belongs.
std::optional<QString> TodoProvider::norm(const std::optional<QString> &listUgid) const
{
    if (!listUgid)
        return std::nullopt;
    for (const TodoList &l : m_lists)
        if (l.listUgid == listUgid)
            return listUgid;
    return std::nullopt;
}

// ---- helpers

qint64 TodoProvider::stamp(qint64 previous)
{
    qint64 t = Clock::instance().nowMs() + m_clockOffsetMs;
    if (t <= m_lastStampMs)
        t = m_lastStampMs + 1;
    m_lastStampMs = t;
    return std::max(t, previous + 1);
}

// Gives the tasks fresh, spaced keys in the order passed in. Only tasks whose key really changes
// are stamped and marked dirty, so the next sync does not upload the rest. Tasks outside the
// passed list keep their keys.
void TodoProvider::applyOrders(const QList<TodoItem> &tasks, qint64 stampMs)
{
    const QList<qint64> keys = TodoRules::renumber(int(tasks.size()));
    QHash<QString, qint64> wanted;
    for (qsizetype i = 0; i < tasks.size(); ++i)
        wanted.insert(tasks[i].todoUgid, keys[i]);
    QList<TodoItem> next = m_items;
    for (TodoItem &t : next) {
        const auto it = wanted.constFind(t.todoUgid);
        if (it == wanted.constEnd() || t.sortOrder == *it)
            continue;
        t.sortOrder = *it;
        t.clientUpdatedAtMs = stampMs;
        t.dirty = true;
    }
    m_items = next;
    invalidate();
}

// Finds the sort key behind the last active task of a list. If the rules find no room there, the
// list is renumbered and the key is looked for again, with the ceiling as the last resort. Call it
// before the new or moved task is placed in the list, as it counts the tasks already there and may
// rewrite m_items.
qint64 TodoProvider::appendOrder(qint64 stampMs, const std::optional<QString> &listUgid)
{
    if (const auto key = TodoRules::appendOrder(activeIn(listUgid)))
        return *key;
    applyOrders(activeIn(listUgid), stampMs);
    return TodoRules::appendOrder(activeIn(listUgid)).value_or(TodoRules::orderCeiling);
}

// The counterpart of applyOrders for lists. A list takes the key at its position in the argument,
// whatever its position in m_lists, and stays untouched if its key is already right.
void TodoProvider::applyListOrders(const QList<TodoList> &lists, qint64 stampMs)
{
    const QList<qint64> keys = TodoRules::renumber(int(lists.size()));
    QList<TodoList> next = m_lists;
    for (TodoList &l : next) {
        const auto at = std::find_if(lists.begin(), lists.end(), [&l](const TodoList &x) { return x.listUgid == l.listUgid; });
        if (at == lists.end())
            continue;
        const qint64 key = keys[at - lists.begin()];
        if (l.sortOrder == key)
            continue;
        l.sortOrder = key;
        l.clientUpdatedAtMs = stampMs;
        l.dirty = true;
    }
    m_lists = next;
    invalidate();
}

qint64 TodoProvider::listAppendOrder(qint64 stampMs)
{
    auto keysOf = [this] {
        QList<qint64> keys;
        for (const TodoList &l : TodoList::sorted(m_lists))
            keys.append(l.sortOrder);
        return keys;
    };
    // The keys must be read again after the renumbering, since the first copy holds the crowded
    // values.
    QList<qint64> keys = keysOf();
    if (const auto key = TodoRules::orderAt(keys, int(keys.size())))
        return *key;
    applyListOrders(TodoList::sorted(m_lists), stampMs);
    keys = keysOf();
    return TodoRules::orderAt(keys, int(keys.size())).value_or(TodoRules::orderCeiling);
}

// Swaps in the task with the same id and does nothing if there is none. It neither stamps nor
// saves: the caller sets the stamp and dirty flag beforehand and calls changedStep afterwards.
void TodoProvider::replace(const TodoItem &task)
{
    QList<TodoItem> next = m_items;
    for (TodoItem &t : next)
        if (t.todoUgid == task.todoUgid) {
            t = task;
            break;
        }
    m_items = next;
    invalidate();
}

void TodoProvider::replaceList(const TodoList &list)
{
    QList<TodoList> next = m_lists;
    for (TodoList &l : next)
        if (l.listUgid == list.listUgid) {
            l = list;
            break;
        }
    m_lists = next;
    invalidate();
}

// The common end of an edit. The views are invalidated before changed is emitted, so that
// listeners reading at once see the new state. Each further edit restarts the timer, so a burst
// leads to one sync, syncDelayMs after its last edit.
void TodoProvider::changedStep()
{
    invalidate();
    persist();
    Q_EMIT changed();
    if (!m_debounce) {
        m_debounce = Clock::instance().createTimer(this);
        m_debounce->setSingleShot(true);
        connect(m_debounce, &ClockTimer::timeout, this, [this] { Detached::start(syncNow(), kTag); });
    }
    m_debounce->stop();
    m_debounce->start(syncDelayMs);
}

// A burst of changes becomes one write of the newest state, handed to the store's worker on
// the next turn of the loop.
void TodoProvider::persist()
{
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        // By the time this runs, a logout may have dropped the state or flushWrites may already
        // have handed it over. Either way there is nothing left to write.
        if (generation == m_generation && m_writeQueued)
            handOverWrite();
    });
}

void TodoProvider::handOverWrite()
{
    // Before the load a write would replace the stored tasks with the few made since start;
    // the load writes both together.
    if (!m_writeQueued || !m_loaded)
        return;
    // The flag is cleared only here, once the snapshot is really taken. A request made before the
    // load stays queued, and load picks it up.
    m_writeQueued = false;
    TodoSnapshot s;
    s.items = m_items;
    s.deletes = m_deletes;
    s.out = m_out;
    s.lists = m_lists;
    s.listDeletes = m_listDeletes;
    s.listsSynced = m_listsSynced;
    const int generation = m_generation;
    // The predicate turns false once a logout raises the generation, which marks this snapshot as
    // belonging to the earlier session.
    m_repository.saveLater(s, [this, generation] { return generation == m_generation; });
}

// The hand-over comes first, since a change made in this turn of the loop has not reached the
// repository yet and a flush alone would miss it.
void TodoProvider::flushWrites()
{
    handOverWrite();
    m_repository.flush();
}

// The selection is stored apart from the snapshot, keyed by surface name, the same names load
// looks up. Surfaces showing the default list have no entry.
void TodoProvider::persistSelection()
{
    QHash<QString, QString> map;
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it)
        map.insert(todoSurfaceName(it.key()), it.value());
    const int generation = m_generation;
    m_repository.saveSelectionLater(map, [this, generation] { return generation == m_generation; });
}

// ---- task operations

std::optional<TodoItem> TodoProvider::add(const QString &title, std::optional<QString> dueDate,
                                          std::optional<QString> labelUgid, std::optional<QString> listUgid)
{
    const QString cleaned = TodoItem::cleanTitle(title);
    if (cleaned.isEmpty())
        return std::nullopt;
    const qint64 s = stamp();
    const std::optional<QString> list = norm(listUgid);
    TodoItem t;
    t.todoUgid = newUgid();
    t.title = cleaned;
    t.dueDate = std::move(dueDate);
    // The key is found before the task joins m_items, so the task is not counted among its own
    // neighbours. If the list has to be renumbered, the moved tasks share this task's stamp.
    t.sortOrder = appendOrder(s, list);
    t.clientUpdatedAtMs = s;
    t.listUgid = list;
    t.labelUgid = validLabel(labelUgid);
    t.dirty = true;
    m_items = m_items + QList<TodoItem>{t};
    changedStep();
    return t;
}

void TodoProvider::updateItem(const QString &todoUgid, std::optional<QString> dueDate, std::optional<QString> notes,
                              int priority, const QString &title)
{
    const std::optional<TodoItem> found = byId(todoUgid);
    if (!found)
        return;
    // A title that is empty after cleaning keeps the old one, so an edit can't leave a task
    // without a title.
    QString cleanTitle = TodoItem::cleanTitle(title);
    if (cleanTitle.isEmpty())
        cleanTitle = found->title;
    const std::optional<QString> cleanNotes = TodoItem::cleanNotes(notes);
    // Priorities outside 0 to 3 are pulled to the nearest end, so 7 becomes 3 and -1 becomes 0.
    const int p = std::clamp(priority, 0, 3);
    // The comparison uses the cleaned values, so an edit that changes nothing after cleaning takes
    // no stamp and causes no write or sync.
    if (cleanTitle == found->title && cleanNotes == found->notes && dueDate == found->dueDate && p == found->priority)
        return;
    TodoItem t = *found;
    t.title = cleanTitle;
    t.notes = cleanNotes;
    t.dueDate = dueDate;
    t.priority = p;
    t.clientUpdatedAtMs = stamp(found->clientUpdatedAtMs);
    t.dirty = true;
    replace(t);
    changedStep();
}

// Takes the task out at once and queues its id for the server. The returned copy is the state
// before, which can be passed to undo; nullopt means there was no such task.
std::optional<TodoItem> TodoProvider::remove(const QString &todoUgid)
{
    const std::optional<TodoItem> found = byId(todoUgid);
    if (!found)
        return std::nullopt;
    QList<TodoItem> next;
    for (const TodoItem &t : m_items)
        if (t.todoUgid != todoUgid)
            next.append(t);
    m_items = next;
    if (!m_deletes.contains(todoUgid))
        m_deletes = m_deletes + QStringList{todoUgid};
    changedStep();
    return found;
}

// Puts back the whole earlier state of a task, whether it was edited or removed since, and
// overwrites later edits to it. The new stamp is above both the old and the present one, so the
// restored state counts as the newest change. The id stays in m_out if its delete was already
// being sent; run then holds the task back until that is settled.
void TodoProvider::undo(const TodoItem &previous)
{
    QStringList deletes = m_deletes;
    deletes.removeAll(previous.todoUgid);
    m_deletes = deletes;
    const std::optional<TodoItem> current = byId(previous.todoUgid);
    TodoItem restored = previous;
    restored.clientUpdatedAtMs = stamp(std::max(previous.clientUpdatedAtMs, current ? current->clientUpdatedAtMs : 0));
    restored.dirty = true;
    if (current)
        replace(restored);
    else
        m_items = m_items + QList<TodoItem>{restored};
    changedStep();
}

// Returns the task as it was before the change, for undo, or nullopt if it is missing or already
// in the wanted state. A reopened task goes to the end of its list, because its former place may
// be taken by now.
std::optional<TodoItem> TodoProvider::setCompleted(const QString &todoUgid, bool completed)
{
    const std::optional<TodoItem> found = byId(todoUgid);
    if (!found || found->isCompleted == completed)
        return std::nullopt;
    const qint64 s = stamp(found->clientUpdatedAtMs);
    if (completed)
        replace(TodoRules::complete(*found, Clock::instance().nowMs(), s));
    else
        replace(TodoRules::reopen(*found, appendOrder(s, listOf(*found)), s));
    changedStep();
    return found;
}

std::optional<TodoItem> TodoProvider::skip(const QString &todoUgid)
{
    const std::optional<TodoItem> found = byId(todoUgid);
    // A task completed in the normal way can still be turned into a skipped one. Only a task
    // already skipped is left alone.
    if (!found || (found->isCompleted && found->isSkipped))
        return std::nullopt;
    replace(TodoRules::skip(*found, Clock::instance().nowMs(), stamp(found->clientUpdatedAtMs)));
    changedStep();
    return found;
}

std::optional<TodoItem> TodoProvider::setDueDate(const QString &todoUgid, std::optional<QString> dueDate)
{
    // A text that is no valid date counts as no date, so passing one removes the present due date.
    if (dueDate && !TodoRules::parseLocalDate(*dueDate))
        dueDate.reset();
    const std::optional<TodoItem> found = byId(todoUgid);
    if (!found || found->dueDate == dueDate)
        return std::nullopt;
    TodoItem t = *found;
    t.dueDate = dueDate;
    t.clientUpdatedAtMs = stamp(found->clientUpdatedAtMs);
    t.dirty = true;
    replace(t);
    changedStep();
    return found;
}

void TodoProvider::setLabel(const QString &todoUgid, std::optional<QString> labelUgid)
{
    labelUgid = validLabel(labelUgid);
    const std::optional<TodoItem> found = byId(todoUgid);
    if (!found || found->labelUgid == labelUgid)
        return;
    TodoItem t = *found;
    t.labelUgid = labelUgid;
    t.clientUpdatedAtMs = stamp(found->clientUpdatedAtMs);
    t.dirty = true;
    replace(t);
    changedStep();
}

void TodoProvider::moveTodo(const QString &todoUgid, std::optional<QString> listUgid)
{
    const std::optional<QString> target = norm(listUgid);
    const std::optional<TodoItem> found = byId(todoUgid);
    // The target is normalised first, so moving a task to an unknown list means moving it to the
    // default one, and does nothing if it is there already.
    if (!found || listOf(*found) == target)
        return;
    const qint64 s = stamp(found->clientUpdatedAtMs);
    TodoItem t = *found;
    t.listUgid = target;
    t.clientUpdatedAtMs = s;
    t.dirty = true;
    // Only an active task needs a place at the end of the target list. A completed one keeps its
    // key, and setCompleted gives it a new one when it is reopened.
    if (!t.isCompleted)
        t.sortOrder = appendOrder(s, target);
    replace(t);
    changedStep();
}

// Moves a task within the active tasks of one list. The new index is the position after the task
// has been taken out: moving A from 0 to 2 in A, B, C, D leaves B, C, D and puts A at 2, which
// gives B, C, A, D. An invalid old index does nothing, while a new index out of range is pulled to
// the nearest end.
void TodoProvider::reorder(int oldIndex, int newIndex, const std::optional<QString> &listUgid)
{
    const QList<TodoItem> tasks = activeIn(listUgid);
    if (oldIndex < 0 || oldIndex >= tasks.size())
        return;
    const int target = std::clamp(newIndex, 0, int(tasks.size()) - 1);
    if (target == oldIndex)
        return;
    TodoItem task = tasks[oldIndex];
    QList<TodoItem> rest = tasks;
    rest.removeAt(oldIndex);
    const qint64 s = stamp(task.clientUpdatedAtMs);
    // Normally a key between the two neighbours is enough and only the moved task is uploaded. If
    // there is no room between them, the whole list is renumbered in the new order.
    if (const auto key = TodoRules::orderBetween(rest, target)) {
        task.sortOrder = *key;
        task.clientUpdatedAtMs = s;
        task.dirty = true;
        replace(task);
    } else {
        rest.insert(target, task);
        applyOrders(rest, s);
    }
    changedStep();
}

// Removes the given tasks as one change and returns how many were found; unknown ids are ignored.
// The removed tasks are kept for undoClearAll, and the next clearAll that removes something
// replaces them.
int TodoProvider::clearAll(const QStringList &todoUgids)
{
    const QSet<QString> ids(todoUgids.begin(), todoUgids.end());
    QList<TodoItem> removed;
    QList<TodoItem> next;
    for (const TodoItem &t : m_items)
        (ids.contains(t.todoUgid) ? removed : next).append(t);
    if (removed.isEmpty())
        return 0;
    m_lastCleared = removed;
    m_items = next;
    QStringList deletes = m_deletes;
    for (const TodoItem &t : removed)
        if (!deletes.contains(t.todoUgid))
            deletes.append(t.todoUgid);
    m_deletes = deletes;
    changedStep();
    return int(removed.size());
}

void TodoProvider::undoClearAll()
{
    if (m_lastCleared.isEmpty())
        return;
    // Emptying m_lastCleared here makes a second call do nothing.
    const QList<TodoItem> cleared = std::exchange(m_lastCleared, {});
    QSet<QString> ids;
    for (const TodoItem &t : cleared)
        ids.insert(t.todoUgid);
    // A cleared task can be back by now, through undo or a merge. Its present copy is left out and
    // replaced by the cleared one, so that no id appears twice, but its stamp is kept to be
    // exceeded below.
    QHash<QString, qint64> heldStamps;
    QList<TodoItem> next;
    for (const TodoItem &t : m_items) {
        if (ids.contains(t.todoUgid))
            heldStamps.insert(t.todoUgid, t.clientUpdatedAtMs);
        else
            next.append(t);
    }
    // These deletes have never been handed to a push, so the server need not be told of the
    // return. The set must be built before m_deletes is trimmed below.
    QSet<QString> unsent;
    for (const QString &id : m_deletes)
        if (!m_out.contains(id))
            unsent.insert(id);
    QStringList deletes;
    for (const QString &id : m_deletes)
        if (!ids.contains(id))
            deletes.append(id);
    m_deletes = deletes;
    for (TodoItem t : cleared) {
        // A task whose delete never went out comes back exactly as it was, with its old stamp and
        // dirty flag. Otherwise it needs a newer stamp to count as a later change than the delete
        // or the present copy: a cleared stamp of 500 and a present one of 700 give at least 701.
        if (!unsent.contains(t.todoUgid) || heldStamps.contains(t.todoUgid)) {
            t.clientUpdatedAtMs = stamp(std::max(t.clientUpdatedAtMs, heldStamps.value(t.todoUgid, 0)));
            t.dirty = true;
        }
        next.append(t);
    }
    m_items = next;
    changedStep();
}

// Deletes the archived tasks of one list and returns their number. m_lastCleared is left as it is,
// so undoClearAll still refers to the last clearAll and does not bring these back.
int TodoProvider::clearArchive(const std::optional<QString> &listUgid)
{
    const QList<TodoItem> archived = archiveIn(listUgid);
    if (archived.isEmpty())
        return 0;
    QSet<QString> ids;
    for (const TodoItem &t : archived)
        ids.insert(t.todoUgid);
    QList<TodoItem> next;
    for (const TodoItem &t : m_items)
        if (!ids.contains(t.todoUgid))
            next.append(t);
    m_items = next;
    QStringList deletes = m_deletes;
    for (const TodoItem &t : archived)
        if (!deletes.contains(t.todoUgid))
            deletes.append(t.todoUgid);
    m_deletes = deletes;
    changedStep();
    return int(archived.size());
}

// ---- list operations

std::optional<TodoList> TodoProvider::createList(const QString &name, const QString &icon)
{
    const QString cleaned = TodoList::cleanName(name);
    if (cleaned.isEmpty() || !canCreateList())
        return std::nullopt;
    const qint64 s = stamp();
    TodoList l;
    l.listUgid = newUgid();
    l.name = cleaned;
    l.icon = TodoList::cleanIcon(icon);
    // As with tasks, the key is found before the new list is added, and a renumbering shares its
    // stamp.
    l.sortOrder = listAppendOrder(s);
    l.clientUpdatedAtMs = s;
    l.dirty = true;
    m_lists = m_lists + QList<TodoList>{l};
    changedStep();
    return l;
}

void TodoProvider::renameList(const QString &listUgid, const QString &name)
{
    const QString cleaned = TodoList::cleanName(name);
    for (const TodoList &l : m_lists) {
        if (l.listUgid != listUgid)
            continue;
        if (cleaned.isEmpty() || cleaned == l.name)
            return;
        // The change is made on a copy, and the method returns right after it. replaceList assigns
        // m_lists, after which neither l nor the loop's iterators may be used.
        TodoList next = l;
        next.name = cleaned;
        next.clientUpdatedAtMs = stamp(l.clientUpdatedAtMs);
        next.dirty = true;
        replaceList(next);
        changedStep();
        return;
    }
}

void TodoProvider::setListIcon(const QString &listUgid, const QString &icon)
{
    const QString cleaned = TodoList::cleanIcon(icon);
    for (const TodoList &l : m_lists) {
        if (l.listUgid != listUgid)
            continue;
        if (cleaned == l.icon)
            return;
        TodoList next = l;
        next.icon = cleaned;
        next.clientUpdatedAtMs = stamp(l.clientUpdatedAtMs);
        next.dirty = true;
        replaceList(next);
        changedStep();
        return;
    }
}

// Removes a list but keeps its tasks, which fall to the default list. The tasks get no new stamp
// or dirty flag for this; what is queued for the server is the delete of the list.
void TodoProvider::deleteList(const QString &listUgid)
{
    const auto at = std::find_if(m_lists.cbegin(), m_lists.cend(), [&](const TodoList &l) { return l.listUgid == listUgid; });
    if (at == m_lists.cend())
        return;
    QList<TodoList> lists = m_lists;
    lists.removeAt(at - m_lists.cbegin());
    m_lists = lists;
    if (!m_listDeletes.contains(listUgid))
        m_listDeletes = m_listDeletes + QStringList{listUgid};
    QList<TodoItem> items = m_items;
    for (TodoItem &t : items)
        if (t.listUgid == listUgid)
            t.listUgid.reset();
    m_items = items;
    bool selectionChanged = false;
    QHash<TodoSurface, QString> selection = m_selection;
    // erase already returns the next entry, so the iterator moves on by itself only when nothing
    // was erased.
    for (auto it = selection.begin(); it != selection.end();) {
        if (*it == listUgid) {
            it = selection.erase(it);
            selectionChanged = true;
        } else {
            ++it;
        }
    }
    if (selectionChanged) {
        m_selection = selection;
        persistSelection();
    }
    changedStep();
}

// Works like reorder, but the indexes count the sorted lists without the default one, which can't
// be moved. The first list after the default one therefore has index 0.
void TodoProvider::reorderLists(int oldIndex, int newIndex)
{
    const QList<TodoList> shown = TodoList::sorted(m_lists);
    if (oldIndex < 0 || oldIndex >= shown.size())
        return;
    const int target = std::clamp(newIndex, 0, int(shown.size()) - 1);
    if (target == oldIndex)
        return;
    TodoList list = shown[oldIndex];
    QList<TodoList> rest = shown;
    rest.removeAt(oldIndex);
    QList<qint64> keys;
    for (const TodoList &l : rest)
        keys.append(l.sortOrder);
    const qint64 s = stamp(list.clientUpdatedAtMs);
    if (const auto key = TodoRules::orderAt(keys, target)) {
        list.sortOrder = *key;
        list.clientUpdatedAtMs = s;
        list.dirty = true;
        replaceList(list);
    } else {
        rest.insert(target, list);
        applyListOrders(rest, s);
    }
    changedStep();
}

// Remembers which list a surface shows. The default list is stored as no entry. The choice is kept
// locally and emits changed, but starts no sync, which is why changedStep is not used.
void TodoProvider::selectList(TodoSurface surface, const std::optional<QString> &listUgid)
{
    const std::optional<QString> id = norm(listUgid);
    const auto it = m_selection.constFind(surface);
    const std::optional<QString> present = it == m_selection.constEnd() ? std::nullopt : std::optional(*it);
    if (present == id)
        return;
    QHash<TodoSurface, QString> selection = m_selection;
    if (id)
        selection.insert(surface, *id);
    else
        selection.remove(surface);
    m_selection = selection;
    Q_EMIT changed();
    persistSelection();
}

// ---- loading

QCoro::Task<> TodoProvider::ensureLoaded()
{
    if (m_loaded)
        co_return;
    // Callers that arrive during a load wait for the same completer instead of starting a second
    // read. It is stored in m_loading before the load starts, so that they find it.
    const Completer<bool> loading = m_loading ? *m_loading : Completer<bool>();
    if (!m_loading) {
        m_loading = loading;
        Detached::start(load(loading), kTag);
    }
    co_await loading.wait();
}

QCoro::Task<> TodoProvider::load(Completer<bool> done)
{
    const int generation = m_generation;
    QPointer<TodoProvider> self(this);
    // The read waits a turn of the loop, so operations made before it still come first.
    Completer<bool> turn;
    QTimer::singleShot(0, [turn]() mutable { turn.complete(true); });
    co_await turn.wait();
    // The object may have been destroyed or logged out during the wait, so self is tested before
    // any member is read. The completer is completed even when the load is dropped, or its waiters
    // would never go on.
    if (!self || m_disposed || generation != m_generation) {
        done.complete(true);
        co_return;
    }
    const TodoSnapshot stored = m_repository.load();
    // What is in memory is newer than what is stored and wins for the same id. With A and B stored
    // and B and C in memory, the result is the stored A followed by B and C from memory.
    QSet<QString> held;
    for (const TodoItem &t : m_items)
        held.insert(t.todoUgid);
    QList<TodoItem> items;
    for (const TodoItem &t : stored.items)
        if (!held.contains(t.todoUgid))
            items.append(t);
    m_items = items + m_items;
    auto mergeSet = [](const QStringList &mine, const QStringList &theirs) {
        QStringList out = mine;
        for (const QString &id : theirs)
            if (!out.contains(id))
                out.append(id);
        return out;
    };
    m_deletes = mergeSet(m_deletes, stored.deletes);
    m_out = mergeSet(m_out, stored.out);
    m_listDeletes = mergeSet(m_listDeletes, stored.listDeletes);
    QList<TodoList> lists;
    for (const TodoList &l : stored.lists)
        if (std::none_of(m_lists.cbegin(), m_lists.cend(), [&l](const TodoList &x) { return x.listUgid == l.listUgid; }))
            lists.append(l);
    m_lists = lists + m_lists;
    m_listsSynced = m_listsSynced || stored.listsSynced;
    QHash<TodoSurface, QString> selection;
    for (TodoSurface surface : {TodoSurface::page, TodoSurface::home, TodoSurface::panel}) {
        const auto it = stored.selection.constFind(todoSurfaceName(surface));
        if (it != stored.selection.constEnd())
            selection.insert(surface, *it);
    }
    // Choices made before the load are written over the stored ones, surface by surface.
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it)
        selection.insert(it.key(), it.value());
    m_selection = selection;
    // This must be set before the write and the sync below: handOverWrite refuses to write and
    // syncNow would ask for a load while it is false.
    m_loaded = true;
    m_loading.reset();
    invalidate();
    done.complete(true);
    Q_EMIT changed();
    // What was added before the load is written with what was stored.
    if (m_writeQueued)
        handOverWrite();
    Detached::start(syncNow(true), kTag);
}

// ---- sync

bool TodoProvider::stillCurrent(int generation, const QString &token) const
{
    return !m_disposed && generation == m_generation && currentToken() == token;
}

// Runs a sync at the given time, or at once if that has passed. A timer already running is kept,
// so repeated requests during the waiting time don't push the retry back.
void TodoProvider::armRetry(qint64 atMs)
{
    if (m_retryTimer && m_retryTimer->isActive())
        return;
    if (!m_retryTimer) {
        m_retryTimer = Clock::instance().createTimer(this);
        m_retryTimer->setSingleShot(true);
        connect(m_retryTimer, &ClockTimer::timeout, this, [this] { Detached::start(syncNow(), kTag); });
    }
    m_retryTimer->start(std::max<qint64>(0, atMs - Clock::instance().nowMs()));
}

// Decides whether a sync may run now; run does the work. A forced sync skips only the freshness
// check: it still respects the retry time, a refused token and a run in progress. The request is
// emitted before the checks, so listeners also hear of those that start nothing here.
QCoro::Task<> TodoProvider::syncNow(bool force)
{
    Q_EMIT syncRequested(force);
    if (m_disposed)
        co_return;
    // No sync is needed after the wait, because load starts a forced one itself.
    if (!m_loaded) {
        co_await ensureLoaded();
        co_return;
    }
    // Any number of requests during a run become one further run, started when the present one
    // finishes.
    if (m_syncing) {
        m_rerun = true;
        co_return;
    }
    const qint64 now = Clock::instance().nowMs();
    if (m_retryAtMs && *m_retryAtMs > now) {
        armRetry(*m_retryAtMs);
        co_return;
    }
    const QString token = currentToken();
    if (token.isEmpty())
        co_return;
    // A token the server refused waits for the next one.
    if (m_waitingForToken && token == m_refusedToken)
        co_return;
    m_waitingForToken = false;
    const bool anyDirty = std::any_of(m_items.cbegin(), m_items.cend(), [](const TodoItem &t) { return t.dirty; })
                          || std::any_of(m_lists.cbegin(), m_lists.cend(), [](const TodoList &l) { return l.dirty; });
    // With nothing to send, a sync is only a look for news, and is skipped if the last one is
    // younger than freshMs. Without an earlier sync it is always done.
    if (!anyDirty && m_deletes.isEmpty() && m_listDeletes.isEmpty() && !force && m_lastSyncAtMs
        && now - *m_lastSyncAtMs < freshMs)
        co_return;
    co_await run(force);
}

QCoro::Task<> TodoProvider::run(bool force)
{
    Q_UNUSED(force);
    const int generation = m_generation;
    const QString token = currentToken();
    QPointer<TodoProvider> self(this);
    // Set before the first wait, so that a request arriving meanwhile sees the run and does not
    // start another.
    m_syncing = true;
    // Releases the run and starts the one asked for meanwhile. After a logout it does nothing: the
    // reset has already cleared the flags, and a run of the new session may own them by now. An
    // exit that finds the generation unchanged must call it, or syncing would stay blocked.
    auto finish = [self, generation] {
        if (!self || generation != self->m_generation)
            return;
        self->m_syncing = false;
        if (self->m_rerun && !self->m_disposed) {
            self->m_rerun = false;
            Detached::start(self->syncNow(), kTag);
        }
    };

    bool owner = false;
    // If ownership can't be determined, the data is treated as belonging to someone else, and
    // nothing is sent or fetched.
    try {
        owner = co_await SessionCleanupService::isLocalDataOwner();
    } catch (...) {
        owner = false;
    }
    if (!self || generation != m_generation)
        co_return;
    if (!owner) {
        finish();
        co_return;
    }

    // A dirty task in m_out was brought back after its delete had been handed to a push. It waits
    // for this run to settle the delete, then m_out is trimmed and the rerun below sends the task.
    QSet<QString> heldBack;
    for (const TodoItem &t : m_items)
        if (t.dirty && m_out.contains(t.todoUgid))
            heldBack.insert(t.todoUgid);
    QList<QJsonObject> upserts;
    QHash<QString, qint64> sentStamps;
    for (const TodoItem &t : m_items) {
        if (!t.dirty || heldBack.contains(t.todoUgid))
            continue;
        const auto parked = m_parked.constFind(t.todoUgid);
        // A parked record is skipped as long as it is the version that was refused. Parked with
        // stamp 1000, it stays behind until an edit gives it a higher stamp.
        if (parked != m_parked.constEnd() && *parked == t.clientUpdatedAtMs)
            continue;
        if (const auto wire = t.toWire()) {
            upserts.append(*wire);
            // The stamp records which version went out, because the task can be edited while the
            // push is waiting. The merge needs it to tell the two apart.
            sentStamps.insert(t.todoUgid, t.clientUpdatedAtMs);
        }
    }
    const QStringList deletes = m_deletes;
    QList<QJsonObject> lists;
    QHash<QString, qint64> sentListStamps;
    for (const TodoList &l : m_lists) {
        if (!l.dirty)
            continue;
        const auto parked = m_parked.constFind(*l.listUgid);
        if (parked != m_parked.constEnd() && *parked == l.clientUpdatedAtMs)
            continue;
        if (const auto wire = l.toWire()) {
            lists.append(*wire);
            sentListStamps.insert(*l.listUgid, l.clientUpdatedAtMs);
        }
    }
    const QStringList listDeletes = m_listDeletes;
    QSet<QString> sentDeletes;
    QHash<QString, QString> parkedNow;

    std::optional<TodoServerReply> reply;
    std::optional<TodoSyncException> failure;
    try {
        if (!upserts.isEmpty() || !deletes.isEmpty() || !lists.isEmpty() || !listDeletes.isEmpty()) {
            // Asked for each delete while the push is under way, so a delete undone meanwhile is
            // no longer sent. A confirmed id goes into m_out, from where on it may have reached
            // the server. The callback refers to a local of this run and must not be used after
            // the push ends.
            auto stillDeleted = [self, &sentDeletes](const QString &id) {
                if (!self || !self->m_deletes.contains(id))
                    return false;
                sentDeletes.insert(id);
                if (!self->m_out.contains(id))
                    self->m_out = self->m_out + QStringList{id};
                return true;
            };
            auto stillValid = [self, generation, token] { return self && self->stillCurrent(generation, token); };
            std::function<void(const QString &, const QString &)> park;
            // A second refusal in a row finds the records the server will not take.
            if (m_rejectedRuns >= 1)
                park = [&parkedNow](const QString &id, const QString &why) { parkedNow.insert(id, why); };
            reply = co_await m_syncClient.push(upserts, deletes, listDeletes, lists, stillDeleted, stillValid, park);
        } else {
            reply = co_await m_syncClient.pull();
        }
    } catch (const TodoSyncException &e) {
        failure = e;
    } catch (...) {
        failure = TodoSyncException::classify(std::current_exception());
    }
    // Both the object and the session may be gone after the wait, so this comes before any use of
    // a member, on success and failure alike.
    if (!self || generation != m_generation)
        co_return;

    if (failure) {
        Diag::line(QStringLiteral("[Todo] sync failed: ") + failure->toString());
        const qint64 now = Clock::instance().nowMs();
        switch (failure->kind) {
        case TodoSyncFailure::retriable:
            ++m_failures;
            // The wait doubles with each failure in a row and is capped at 30 seconds: 2, 4, 8,
            // 16, then 30. Limiting the shift to 5 keeps a long series from overflowing.
            m_retryAtMs = now + std::min<qint64>(30, qint64(1) << std::min(m_failures, 5)) * 1000;
            break;
        case TodoSyncFailure::rejected:
            // The count makes the next run pass the park callback, so that the records at fault
            // can be set aside instead of blocking the rest.
            ++m_rejectedRuns;
            m_retryAtMs = now + 30000;
            break;
        case TodoSyncFailure::unauthorized:
            m_waitingForToken = true;
            m_refusedToken = token;
            break;
        case TodoSyncFailure::offline:
        case TodoSyncFailure::aborted:
            break;
        }
        // Deletes may have gone out before the failure. Writing m_out keeps that knowledge over a
        // restart, which a later undo depends on.
        if (!m_out.isEmpty())
            persist();
        finish();
        co_return;
    }
    // A reply fetched under another token, or after dispose, is dropped before anything is merged.
    if (!stillCurrent(generation, token)) {
        finish();
        co_return;
    }

    const qint64 now = Clock::instance().nowMs();
    if (reply->serverNowMs) {
        // The offset lets stamp work in server time: a server time of 5000 against a local 4200
        // gives 800. Raising the last stamp as well keeps later edits above the server's present
        // time.
        m_clockOffsetMs = *reply->serverNowMs - now;
        m_lastStampMs = std::max(m_lastStampMs, *reply->serverNowMs);
    }
    for (auto it = parkedNow.begin(); it != parkedNow.end(); ++it) {
        Diag::line(QStringLiteral("[Todo] sync refused a record, kept until it changes: %1 (%2)").arg(it.key(), it.value()));
        if (const auto t = byId(it.key()))
            m_parked.insert(it.key(), t->clientUpdatedAtMs);
        else if (const TodoList l = listById(it.key()); l.listUgid)
            m_parked.insert(it.key(), l.clientUpdatedAtMs);
    }
    // A refused delete: the server's copy stands.
    QSet<QString> refusedDeletes;
    for (auto it = parkedNow.begin(); it != parkedNow.end(); ++it)
        if (deletes.contains(it.key()) || listDeletes.contains(it.key()))
            refusedDeletes.insert(it.key());

    // A parked record counts as not sent, so it stays local and dirty.
    for (auto it = parkedNow.begin(); it != parkedNow.end(); ++it) {
        sentStamps.remove(it.key());
        sentListStamps.remove(it.key());
    }
    // The merge takes the tasks and deletes as they are now, not as they were when the run began,
    // so edits made during the push are part of it. Both merges read the members before the
    // results are assigned.
    const TodoMergeResult merged = mergeTodoReply(m_items, m_deletes, *reply, heldBack, sentStamps, sentDeletes + refusedDeletes);
    QList<TodoItem> items = merged.items;
    QSet<QString> sentListDeletes(listDeletes.begin(), listDeletes.end());
    const TodoListMergeResult listMerged = mergeTodoListReply(m_lists, m_listDeletes, *reply, sentListStamps, sentListDeletes);
    m_deletes = merged.deletes;
    m_lists = listMerged.lists;
    m_listDeletes = listMerged.listDeletes;
    if (reply->lists)
        m_listsSynced = true;
    // Lists over the server's limit can't hold tasks, so tasks pointing to them fall to the
    // default list.
    if (!listMerged.limitedLists.isEmpty()) {
        QSet<QString> refused;
        for (const TodoList &l : listMerged.limitedLists)
            refused.insert(*l.listUgid);
        for (TodoItem &t : items)
            if (t.listUgid && refused.contains(*t.listUgid))
                t.listUgid.reset();
    }
    m_items = items;
    // Only ids whose delete is still queued stay marked as sent. This drops the mark of an undone
    // delete and so frees the task that was held back.
    QStringList out;
    for (const QString &id : m_out)
        if (m_deletes.contains(id))
            out.append(id);
    m_out = out;
    // Parked records the server took or dropped meanwhile are forgotten.
    for (auto it = m_parked.begin(); it != m_parked.end();) {
        const auto t = byId(it.key());
        const bool listDirty = std::any_of(m_lists.cbegin(), m_lists.cend(),
                                           [&](const TodoList &l) { return l.listUgid == it.key() && l.dirty; });
        if ((t && t->dirty) || listDirty)
            ++it;
        else
            it = m_parked.erase(it);
    }
    if (!heldBack.isEmpty())
        m_rerun = true;
    // A completed sync ends the series of failures, so the next failure starts again at the
    // shortest wait and without parking.
    m_failures = 0;
    m_rejectedRuns = 0;
    m_retryAtMs.reset();
    m_lastSyncAtMs = now;
    invalidate();
    persist();
    Q_EMIT changed();
    showNotices(merged.limitedIds, listMerged.limitedLists);
    // This comes last, as it may start the next run, which must find the merged state and the
    // cleared retry time.
    finish();
}

// The notice about the task limit appears once until the next logout, since every later sync could
// meet the limit again. The one about lists appears each time and names the first list concerned.
void TodoProvider::showNotices(const QStringList &limitedIds, const QList<TodoList> &limitedLists)
{
    if (!limitedIds.isEmpty() && !m_limitNoticeShown) {
        m_limitNoticeShown = true;
        ToastService::show(nullptr, CurrentTexts::of(nullptr).todoLimitReached(), ToastIcon::tip, 4000);
    }
    if (!limitedLists.isEmpty())
        ToastService::show(nullptr, CurrentTexts::of(nullptr).todoListLimitReached(limitedLists.first().name),
                           ToastIcon::tip, 5000);
}

// Drops everything of the session, in memory and in the store. Raising the generation first makes
// pending writes, loads and syncs give up when they resume. The clock offset and last stamp are
// kept, since they describe the clock and not the user.
void TodoProvider::resetForLogout()
{
    ++m_generation;
    if (m_debounce)
        m_debounce->stop();
    if (m_retryTimer)
        m_retryTimer->stop();
    m_items.clear();
    m_deletes.clear();
    m_lastCleared.clear();
    m_out.clear();
    m_lists.clear();
    m_listDeletes.clear();
    m_selection.clear();
    m_parked.clear();
    m_listsSynced = false;
    m_loaded = false;
    m_syncing = false;
    m_rerun = false;
    m_limitNoticeShown = false;
    m_waitingForToken = false;
    // A load still under way holds its own copy of the completer and completes it, so its waiters
    // are released, while the next ensureLoaded starts a new read.
    m_loading.reset();
    m_retryAtMs.reset();
    m_lastSyncAtMs.reset();
    m_failures = 0;
    m_rejectedRuns = 0;
    m_writeQueued = false;
    invalidate();
    m_repository.clear();
    if (!m_disposed)
        Q_EMIT changed();
}

// Ends the work while the object still exists. A due write is flushed first, as the destructor and
// the quit handler skip theirs once m_disposed is set. Stopping the timers keeps them from asking
// for another sync.
void TodoProvider::dispose()
{
    if (m_writeQueued)
        flushWrites();
    m_disposed = true;
    if (m_debounce)
        m_debounce->stop();
    if (m_retryTimer)
        m_retryTimer->stop();
}

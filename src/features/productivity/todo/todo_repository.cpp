#include "features/productivity/todo/todo_repository.h"

#include "platform/preferences.h"
#include "utils/diag.h"
#include "utils/serial_worker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <condition_variable>
#include <mutex>

namespace {

// The hook is shared by all repositories in the process and is set and read on different threads,
// hence a mutex apart from the lane's.
std::mutex &hookMutex()
{
    static std::mutex m;
    return m;
}

// Hold hookMutex() while using the returned reference.
std::function<void(const TodoSnapshot &)> &writeHook()
{
    static std::function<void(const TodoSnapshot &)> hook;
    return hook;
}

// On the worker: a QSettings of its own on the preferences file, which Qt keeps consistent with
// the UI thread's. The key needs none of the escaping the preferences store does.
bool writeEntry(const QString &path, const QString &key, const QString &text)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, text);
    // Forces the write now; without it the status below could not tell whether the file was
    // written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QJsonArray textArray(const QStringList &ids)
{
    QJsonArray a;
    for (const QString &id : ids)
        a.append(id);
    return a;
}

// Gives any JSON value a text, so a delete entry of an unexpected type is kept instead of lost.
// Seventeen digits are enough to tell any two doubles apart.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // The value is wrapped in an array to serialise it, then the outer brackets are cut off:
    // {"a":1} passes through [{"a":1}] and comes back as {"a":1}.
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A set member: its texts in order without repeats; `ok` false when it is there but not an array.
QStringList idSet(const QJsonValue &v, bool &ok)
{
    // `ok` is only ever set to false, so the caller starts it as true. A missing or null member is
    // a valid empty set.
    QStringList out;
    if (v.isUndefined() || v.isNull())
        return out;
    if (!v.isArray()) {
        ok = false;
        return out;
    }
    for (const QJsonValue &e : v.toArray()) {
        const QString id = textOf(e);
        if (!out.contains(id))
            out.append(id);
    }
    return out;
}

} // namespace

// The state shared between callers and the worker; `mutex` guards `pending`, `posted` and `busy`.
// A save fills `pending` and posts a job if none is queued, and the job takes whatever is there
// when it starts.
struct TodoRepository::Lane {
    struct Write {
        // Cache and selection are separate slots, so a newer cache replaces an unwritten one
        // without losing a waiting selection.
        std::optional<TodoSnapshot> cache;
        std::optional<QHash<QString, QString>> selection;
        // Filled in by the saving thread, so the worker need not ask Preferences for it.
        QString path;
        bool any() const { return cache || selection; }
    };

    std::mutex mutex;
    std::condition_variable settled;
    // The newest writes not yet begun.
    Write pending;
    // A job is queued that will take `pending`; a write is under way.
    bool posted = false;
    bool busy = false;
    // Created with the first write. Declared last and so destroyed first, before the mutex and
    // condition its jobs use.
    std::unique_ptr<SerialWorker> worker;

    // With the mutex held.
    void post()
    {
        posted = true;
        if (!worker)
            worker = std::make_unique<SerialWorker>(QStringLiteral("todo store"));
        worker->post([this] { run(); });
    }

    void run()
    {
        Write w;
        {
            std::lock_guard lock(mutex);
            // Taking the slot, clearing `posted` and setting `busy` happen under one lock. A later
            // save therefore posts a new job, and a waiting flush sees no moment in which the
            // write looks finished.
            w = std::exchange(pending, Write{});
            posted = false;
            busy = w.any();
            // Happens when clear() emptied the slot after the job was queued; waiters still have
            // to be woken.
            if (!busy) {
                settled.notify_all();
                return;
            }
        }
        bool cacheOk = true;
        bool selectionOk = true;
        if (w.cache) {
            std::function<void(const TodoSnapshot &)> hook;
            {
                // The hook is copied under its mutex and called outside it, so it may take its
                // time or replace itself without blocking on that lock.
                std::lock_guard lock(hookMutex());
                hook = writeHook();
            }
            if (hook)
                hook(*w.cache);
            // Written without holding the lane's mutex, so saves can queue newer state meanwhile.
            cacheOk = writeEntry(w.path, cacheKey, QString::fromUtf8(encode(*w.cache)));
            if (!cacheOk)
                Diag::line(QStringLiteral("[Todo] cache write failed: the preferences file was not written"));
        }
        if (w.selection) {
            QJsonObject o;
            for (auto it = w.selection->cbegin(); it != w.selection->cend(); ++it)
                o.insert(it.key(), it.value());
            selectionOk = writeEntry(w.path, selectionKey, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            if (!selectionOk)
                Diag::line(QStringLiteral("[Todo] selection write failed: the preferences file was not written"));
        }
        std::lock_guard lock(mutex);
        busy = false;
        // What failed waits for the next flush, unless something newer took its place.
        if (!cacheOk && !pending.cache)
            pending.cache = std::move(w.cache);
        if (!selectionOk && !pending.selection)
            pending.selection = std::move(w.selection);
        // The path is empty only if nothing was queued during the write; a failed write put back
        // needs its own path again.
        if (pending.any() && pending.path.isEmpty())
            pending.path = w.path;
        settled.notify_all();
    }

    // Returns true when nothing is left to write, false when a write failed and went back to the
    // slot. Each call starts at most one job and does not loop on failure. Never call it from the
    // worker, for example in the write hook: it would wait for the job it runs in.
    bool flush()
    {
        std::unique_lock lock(mutex);
        if (pending.any() && !posted)
            post();
        settled.wait(lock, [this] { return !posted && !busy; });
        return !pending.any();
    }
};

TodoRepository::TodoRepository()
    : m_lane(std::make_unique<Lane>())
{
}

TodoRepository::~TodoRepository()
{
    // Last chance for queued writes; the worker goes only after it, and what fails here is dropped
    // with the lane.
    m_lane->flush();
    m_lane->worker.reset();
}

// Called on the worker just before a deferred cache write, but not for selections or for save().
// An empty function removes it.
void TodoRepository::setWriteHook(std::function<void(const TodoSnapshot &snapshot)> hook)
{
    std::lock_guard lock(hookMutex());
    writeHook() = std::move(hook);
}

void TodoRepository::saveLater(const TodoSnapshot &snapshot, const std::function<bool()> &guard)
{
    // The guard is asked on the calling thread before queuing and not again on the worker; a write
    // already queued is stopped by clear(), not by its guard.
    if (!guard())
        return;
    std::lock_guard lock(m_lane->mutex);
    m_lane->pending.cache = snapshot;
    m_lane->pending.path = Preferences::instance().filePath();
    if (!m_lane->posted)
        m_lane->post();
}

void TodoRepository::saveSelectionLater(const QHash<QString, QString> &selection, const std::function<bool()> &guard)
{
    if (!guard())
        return;
    std::lock_guard lock(m_lane->mutex);
    m_lane->pending.selection = selection;
    m_lane->pending.path = Preferences::instance().filePath();
    // A job already queued takes the selection along, so a cache save followed by this one can be
    // written by a single job.
    if (!m_lane->posted)
        m_lane->post();
}

bool TodoRepository::flush() const
{
    return m_lane->flush();
}

QString todoSurfaceName(TodoSurface surface)
{
    switch (surface) {
    case TodoSurface::page: return QStringLiteral("page");
    case TodoSurface::home: return QStringLiteral("home");
    case TodoSurface::panel: return QStringLiteral("panel");
    }
    return {};
}

// Unreadable text gives an empty selection, and entries that are not text or are empty are left
// out, so their surfaces simply have no stored choice.
QHash<QString, QString> TodoRepository::readSelection() const
{
    QHash<QString, QString> out;
    const QString text = Preferences::instance().getString(selectionKey).value_or(QString());
    if (text.isEmpty())
        return out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (!doc.isObject()) {
        Diag::line(QStringLiteral("[Todo] selection read failed: ") + error.errorString());
        return out;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isString() && !it.value().toString().isEmpty())
            out.insert(it.key(), it.value().toString());
    return out;
}

TodoSnapshot TodoRepository::load() const
{
    // Queued writes must land first, or the text read below would be older than the last save.
    m_lane->flush();
    TodoSnapshot s;
    s.selection = readSelection();
    const QString text = Preferences::instance().getString(cacheKey).value_or(QString());
    if (text.isEmpty())
        return s;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A member that cannot be read counts as empty, so the rest still loads; the text as it
    // was is kept aside, since the next write replaces it.
    QStringList bad;
    if (!doc.isObject()) {
        // A null document means the text did not parse; otherwise it is valid JSON of another
        // shape, such as an array.
        bad.append(doc.isNull() ? error.errorString() : QStringLiteral("not an object"));
    } else {
        const QJsonObject o = doc.object();
        const QJsonValue items = o.value(QLatin1String("items"));
        if (items.isArray()) {
            for (const QJsonValue &e : items.toArray()) {
                if (!e.isObject())
                    continue;
                TodoItem t = TodoItem::fromJson(e.toObject());
                // Without an id a task could not be found or synced again, so it is dropped.
                if (!t.todoUgid.isEmpty())
                    s.items.append(std::move(t));
            }
        } else if (!items.isUndefined() && !items.isNull()) {
            bad.append(QStringLiteral("items"));
        }
        bool ok = true;
        s.deletes = idSet(o.value(QLatin1String("deletes")), ok);
        if (!ok)
            bad.append(QStringLiteral("deletes"));
        bool ignored = true;
        s.out = idSet(o.value(QLatin1String("out")), ignored);
        s.listDeletes = idSet(o.value(QLatin1String("list_deletes")), ignored);
        const QJsonValue lists = o.value(QLatin1String("lists"));
        if (lists.isArray()) {
            for (const QJsonValue &e : lists.toArray()) {
                if (!e.isObject())
                    continue;
                TodoList l = TodoList::fromJson(e.toObject());
                if (l.listUgid && !l.listUgid->isEmpty())
                    s.lists.append(std::move(l));
            }
        }
        // Only a JSON true counts; a missing member, 1 or "true" leaves the lists marked as not
        // synced.
        s.listsSynced = o.value(QLatin1String("lists_synced")) == QJsonValue(true);
    }
    if (!bad.isEmpty()) {
        Diag::line(QStringLiteral("[Todo] cache read failed: ") + bad.join(QStringLiteral(", ")));
        // The first unreadable text is kept: a later one does not replace it until clear() removes
        // the key.
        if (!Preferences::instance().containsKey(unreadableKey)
            && !Preferences::instance().setString(unreadableKey, text))
            Diag::line(QStringLiteral("[Todo] cache write failed: the unreadable cache was not kept"));
    }
    return s;
}

// Works on the snapshot alone, so the worker can call it too. The selection is not part of the
// text, as it has its own key.
QByteArray TodoRepository::encode(const TodoSnapshot &snapshot)
{
    QJsonArray items;
    for (const TodoItem &t : snapshot.items)
        items.append(t.toCache());
    QJsonArray lists;
    for (const TodoList &l : snapshot.lists)
        lists.append(l.toCache());
    QJsonObject o;
    o.insert(QLatin1String("v"), 1);
    o.insert(QLatin1String("items"), items);
    o.insert(QLatin1String("deletes"), textArray(snapshot.deletes));
    o.insert(QLatin1String("out"), textArray(snapshot.out));
    o.insert(QLatin1String("lists"), lists);
    o.insert(QLatin1String("list_deletes"), textArray(snapshot.listDeletes));
    o.insert(QLatin1String("lists_synced"), snapshot.listsSynced);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The direct counterpart of saveLater(). False means the guard refused or the write failed, and
// nothing is kept for another try.
bool TodoRepository::save(const TodoSnapshot &snapshot, const std::function<bool()> &guard) const
{
    if (!guard())
        return false;
    if (!Preferences::instance().setString(cacheKey, QString::fromUtf8(encode(snapshot)))) {
        Diag::line(QStringLiteral("[Todo] cache write failed: the preferences file was not written"));
        return false;
    }
    return true;
}

bool TodoRepository::saveSelection(const QHash<QString, QString> &selection, const std::function<bool()> &guard) const
{
    if (!guard())
        return false;
    QJsonObject o;
    for (auto it = selection.begin(); it != selection.end(); ++it)
        o.insert(it.key(), it.value());
    if (!Preferences::instance().setString(selectionKey, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)))) {
        Diag::line(QStringLiteral("[Todo] selection write failed: the preferences file was not written"));
        return false;
    }
    return true;
}

void TodoRepository::clear() const
{
    {
        std::unique_lock lock(m_lane->mutex);
        // A job already queued now finds nothing to write. The wait lets a write under way finish,
        // since otherwise it could put the data back after the keys are removed.
        m_lane->pending = Lane::Write{};
        m_lane->settled.wait(lock, [this] { return !m_lane->posted && !m_lane->busy; });
    }
    Preferences::instance().remove(cacheKey);
    Preferences::instance().remove(selectionKey);
    Preferences::instance().remove(unreadableKey);
}

/*
 * Keeps each account's tasks and lists in memory and changes them through one sync request, where
 * the newest stamp wins. Incoming records first go through cleanTask() or cleanList(), then sync()
 * compares each with the held copy, or with the time its id was deleted, before it stores or skips
 * it. The rest of the reply is built by state(), which read() shares, so both routes answer in the
 * same shape. After a change feedPlanner() hands the account's dated tasks to CalendarPart. Ids
 * match without regard to case throughout, and deletion times are keyed by the lower-case id.
 */
#include "server/model/todo_part.h"

#include "server/model/calendar_part.h"
#include "server/model/clock_part.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression &idPattern()
{
    // Eight to fifty ASCII letters, digits or hyphens. Being static, the expression is compiled
    // once and shared by every check.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9-]{8,50}$"));
    return re;
}

bool validId(const QJsonValue &v) { return v.isString() && idPattern().match(v.toString()).hasMatch(); }

// A missing or non-numeric stamp reads as 0; records that passed cleaning have a whole number
// here.
qint64 stampOf(const QJsonObject &o) { return qint64(o.value(QStringLiteral("client_updated_at_ms")).toDouble(0)); }

// JSON numbers are doubles, so a round trip through qint64 finds fractions: 5.0 passes, 5.5 does
// not, and the string "5" already fails isDouble().
bool whole(const QJsonValue &v) { return v.isDouble() && v.toDouble() == double(qint64(v.toDouble())); }

// The task as the server keeps it: the twelve wire members and nothing else.
std::optional<QJsonObject> cleanTask(const QJsonObject &in)
{
    // Only the id, the title and the stamp are checked. The other members are taken over with
    // whatever JSON type they arrive in.
    if (!validId(in.value(QStringLiteral("todo_ugid"))) || !in.value(QStringLiteral("title")).isString()
        || in.value(QStringLiteral("title")).toString().trimmed().isEmpty()
        || !whole(in.value(QStringLiteral("client_updated_at_ms"))))
        return std::nullopt;
    QJsonObject o;
    // Copying by name drops unknown members. An absent one becomes an explicit null, so a stored
    // task has all twelve keys.
    for (const char *key : {"todo_ugid", "title", "notes", "is_completed", "completed_at_ms", "due_date", "priority",
                            "sort_order", "client_updated_at_ms", "list_ugid", "label_ugid", "is_skipped"}) {
        const QJsonValue v = in.value(QLatin1String(key));
        o.insert(QLatin1String(key), v.isUndefined() ? QJsonValue(QJsonValue::Null) : v);
    }
    // Trimming serves only the blank check above; the title is kept with its spaces and cut to 500
    // UTF-16 units.
    o.insert(QStringLiteral("title"), o.value(QStringLiteral("title")).toString().left(500));
    return o;
}

std::optional<QJsonObject> cleanList(const QJsonObject &in)
{
    if (!validId(in.value(QStringLiteral("list_ugid"))) || !in.value(QStringLiteral("name")).isString()
        || in.value(QStringLiteral("name")).toString().trimmed().isEmpty()
        || !whole(in.value(QStringLiteral("client_updated_at_ms"))))
        return std::nullopt;
    QJsonObject o;
    // Unlike in a task, an absent icon or sort_order stays absent: inserting an undefined value
    // into a QJsonObject adds no key.
    for (const char *key : {"list_ugid", "name", "icon", "sort_order", "client_updated_at_ms"})
        o.insert(QLatin1String(key), in.value(QLatin1String(key)));
    return o;
}

// Linear search that ignores case and gives the first match, or -1. An empty id finds nothing,
// since stored ids have at least eight characters.
qsizetype find(const QList<QJsonObject> &records, const char *key, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records[i].value(QLatin1String(key)).toString().compare(id, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QJsonObject skip(const char *key, const QString &id, const QString &reason)
{
    return QJsonObject{{QLatin1String(key), id}, {QStringLiteral("reason"), reason}};
}

} // namespace

TodoPart::TodoPart(ServerModel &model)
    : m_model(model)
{
    model.use<ClockPart>();
    model.use<CalendarPart>();
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/todo/sync"), [this](const Call &c) { return sync(c); });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/todo"), [this](const Call &c) { return read(c); });
}

void TodoPart::setLimits(int maxTasks, int maxLists)
{
    // Lowering a limit removes nothing. sync() tests it just before appending a new record, so an
    // account over the limit can still update and delete.
    auto lock = m_model.lock();
    m_maxTasks = maxTasks;
    m_maxLists = maxLists;
}

void TodoPart::addSample(const QString &account, const QJsonArray &lists, const QJsonArray &tasks)
{
    auto lock = m_model.lock();
    Account &a = m_accounts[account];
    // Samples that fail cleaning are dropped silently. The others are appended without a look at
    // limits, deletions or ids already held, so the caller must pass distinct ids: find() would
    // reach only the first of two.
    for (const QJsonValue &l : lists)
        if (const auto clean = cleanList(l.toObject()))
            a.lists.append(*clean);
    for (const QJsonValue &t : tasks)
        if (const auto clean = cleanTask(t.toObject()))
            a.tasks.append(*clean);
    feedPlanner(account);
}

QList<QJsonObject> TodoPart::tasks(const QString &account) const
{
    auto lock = m_model.lock();
    // value() gives an empty Account for an unknown name and, unlike operator[], does not create
    // one.
    return m_accounts.value(account).tasks;
}

QList<QJsonObject> TodoPart::lists(const QString &account) const
{
    auto lock = m_model.lock();
    return m_accounts.value(account).lists;
}

// ClockPart is the single source of time here, for deletion stamps as well as for server_now_ms.
qint64 TodoPart::nowMs() const { return m_model.use<ClockPart>().now().toMSecsSinceEpoch(); }

QJsonObject TodoPart::state(const Account &account, qint64 now) const
{
    QJsonArray tasks;
    for (const QJsonObject &t : account.tasks)
        tasks.append(t);
    QJsonArray lists;
    for (const QJsonObject &l : account.lists)
        lists.append(l);
    return QJsonObject{{QStringLiteral("todos"), tasks}, {QStringLiteral("lists"), lists}, {QStringLiteral("server_now_ms"), now}};
}

TodoPart::Response TodoPart::read(const Call &call)
{
    QJsonObject data = state(m_accounts.value(call.account), nowMs());
    data.insert(QStringLiteral("skipped"), QJsonArray());
    data.insert(QStringLiteral("limit_reached"), false);
    return ServerModel::ok(data);
}

TodoPart::Response TodoPart::sync(const Call &call)
{
    const QJsonObject body = call.json();
    const QJsonValue upserts = body.value(QStringLiteral("upserts"));
    const QJsonValue deletes = body.value(QStringLiteral("deletes"));
    const QJsonValue lists = body.value(QStringLiteral("lists"));
    const QJsonValue listDeletes = body.value(QStringLiteral("list_deletes"));
    // "lists" and "list_deletes" may be left out, but an explicit null is not undefined and is
    // refused like any other non-array.
    if (!upserts.isArray() || !deletes.isArray() || !(lists.isUndefined() || lists.isArray())
        || !(listDeletes.isUndefined() || listDeletes.isArray()))
        return ServerModel::refused(400, QStringLiteral("Invalid todo sync"));
    // Sizes are tested before anything is touched, so a refused request changes nothing. 100
    // upserts pass, 101 refuse the whole request.
    if (upserts.toArray().size() > 100 || deletes.toArray().size() > 500 || lists.toArray().size() > 100
        || listDeletes.toArray().size() > 100)
        return ServerModel::refused(413, QStringLiteral("Too many records"));

    // Read once, so every deletion in this request bears the same time that the reply reports as
    // server_now_ms.
    const qint64 now = nowMs();
    // Creates the account on its first sync. The reference is used until the reply is built, and
    // an insertion into m_accounts could invalidate it, so add no accounts in between.
    Account &a = m_accounts[call.account];
    QJsonArray skipped;
    bool limitReached = false;

    // Upserts are applied before deletions, so an id that is in both ends up deleted.
    for (const QJsonValue &v : lists.toArray()) {
        const std::optional<QJsonObject> list = cleanList(v.toObject());
        if (!list) {
            skipped.append(skip("list_ugid", v.toObject().value(QStringLiteral("list_ugid")).toString(), QStringLiteral("invalid")));
            continue;
        }
        const QString id = list->value(QStringLiteral("list_ugid")).toString();
        const qsizetype at = find(a.lists, "list_ugid", id);
        const qint64 stamp = stampOf(*list);
        // An equal stamp loses too: against a held 1000, 1000 is a conflict and 1001 replaces it.
        // For an id deleted at 5000, 5000 is skipped and 5001 brings it back. The default of -1
        // lets stamps from 0 up through when no deletion is known.
        if ((at >= 0 && stampOf(a.lists[at]) >= stamp) || (at < 0 && a.deletedLists.value(id.toLower(), -1) >= stamp)) {
            skipped.append(skip("list_ugid", id, QStringLiteral("conflict")));
        } else if (at >= 0) {
            a.lists[at] = *list;
        } else if (a.lists.size() >= m_maxLists) {
            skipped.append(skip("list_ugid", id, QStringLiteral("limit")));
            limitReached = true;
        } else {
            a.deletedLists.remove(id.toLower());
            a.lists.append(*list);
        }
    }
    for (const QJsonValue &v : upserts.toArray()) {
        const std::optional<QJsonObject> task = cleanTask(v.toObject());
        if (!task) {
            skipped.append(skip("todo_ugid", v.toObject().value(QStringLiteral("todo_ugid")).toString(), QStringLiteral("invalid")));
            continue;
        }
        const QString id = task->value(QStringLiteral("todo_ugid")).toString();
        const qsizetype at = find(a.tasks, "todo_ugid", id);
        const qint64 stamp = stampOf(*task);
        // Tested before the limit, so a stale task counts as "conflict" even in a full account. If
        // an id comes twice in one request, the second is measured against the first as just
        // stored.
        if ((at >= 0 && stampOf(a.tasks[at]) >= stamp) || (at < 0 && a.deletedTasks.value(id.toLower(), -1) >= stamp)) {
            skipped.append(skip("todo_ugid", id, QStringLiteral("conflict")));
        } else if (at >= 0) {
            // The whole record is replaced, not merged: a member the client left out becomes null.
            // The count stays the same, so no limit applies.
            a.tasks[at] = *task;
        } else if (a.tasks.size() >= m_maxTasks) {
            skipped.append(skip("todo_ugid", id, QStringLiteral("limit")));
            limitReached = true;
        } else {
            a.deletedTasks.remove(id.toLower());
            a.tasks.append(*task);
        }
    }
    for (const QJsonValue &v : deletes.toArray()) {
        const QString id = v.toString();
        const qsizetype at = find(a.tasks, "todo_ugid", id);
        if (at >= 0)
            a.tasks.removeAt(at);
        // Recorded even when the task is not held, so an older upsert that arrives later is still
        // refused. The task's own stamp is not consulted: a deletion wins over any held copy.
        if (!id.isEmpty())
            a.deletedTasks.insert(id.toLower(), now);
    }
    for (const QJsonValue &v : listDeletes.toArray()) {
        const QString id = v.toString();
        const qsizetype at = find(a.lists, "list_ugid", id);
        // Unlike a task, a list that is not held leaves no deletion time behind.
        if (at < 0)
            continue;
        a.lists.removeAt(at);
        a.deletedLists.insert(id.toLower(), now);
        // Its tasks go to the default list, as on the device that deleted it.
        for (QJsonObject &t : a.tasks)
            if (t.value(QStringLiteral("list_ugid")).toString().compare(id, Qt::CaseInsensitive) == 0)
                t.insert(QStringLiteral("list_ugid"), QJsonValue(QJsonValue::Null));
    }
    // Called once after all changes, so the planner gets the final set, including tasks just moved
    // off a deleted list.
    feedPlanner(call.account);
    QJsonObject data = state(a, now);
    data.insert(QStringLiteral("skipped"), skipped);
    data.insert(QStringLiteral("limit_reached"), limitReached);
    return ServerModel::ok(data);
}

void TodoPart::feedPlanner(const QString &account)
{
    QList<CalendarPart::Task> dated;
    for (const QJsonObject &t : m_accounts.value(account).tasks) {
        // A null due date reads as an empty string and gives an invalid QDate, as does an
        // impossible day such as 2023-02-30; such tasks stay out of the feed.
        const QDate due = QDate::fromString(t.value(QStringLiteral("due_date")).toString(), QStringLiteral("yyyy-MM-dd"));
        if (due.isValid())
            dated.append({t.value(QStringLiteral("todo_ugid")).toString(), t.value(QStringLiteral("title")).toString(), due,
                          t.value(QStringLiteral("is_completed")).toBool()});
    }
    m_model.use<CalendarPart>().setTasks(account, dated);
}

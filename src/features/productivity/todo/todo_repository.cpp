#include "features/productivity/todo/todo_repository.h"

#include "platform/preferences.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonArray textArray(const QStringList &ids)
{
    QJsonArray a;
    for (const QString &id : ids)
        a.append(id);
    return a;
}

QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A set member: its texts in order without repeats; `ok` false when it is there but not an array.
QStringList idSet(const QJsonValue &v, bool &ok)
{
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

QString todoSurfaceName(TodoSurface surface)
{
    switch (surface) {
    case TodoSurface::page: return QStringLiteral("page");
    case TodoSurface::home: return QStringLiteral("home");
    case TodoSurface::panel: return QStringLiteral("panel");
    }
    return {};
}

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
        bad.append(doc.isNull() ? error.errorString() : QStringLiteral("not an object"));
    } else {
        const QJsonObject o = doc.object();
        const QJsonValue items = o.value(QLatin1String("items"));
        if (items.isArray()) {
            for (const QJsonValue &e : items.toArray()) {
                if (!e.isObject())
                    continue;
                TodoItem t = TodoItem::fromJson(e.toObject());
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
        s.listsSynced = o.value(QLatin1String("lists_synced")) == QJsonValue(true);
    }
    if (!bad.isEmpty()) {
        Diag::line(QStringLiteral("[Todo] cache read failed: ") + bad.join(QStringLiteral(", ")));
        if (!Preferences::instance().containsKey(unreadableKey)
            && !Preferences::instance().setString(unreadableKey, text))
            Diag::line(QStringLiteral("[Todo] cache write failed: the unreadable cache was not kept"));
    }
    return s;
}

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
    Preferences::instance().remove(cacheKey);
    Preferences::instance().remove(selectionKey);
    Preferences::instance().remove(unreadableKey);
}

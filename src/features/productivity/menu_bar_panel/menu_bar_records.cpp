/*
 * Turns the panel's structs into the QVariantMaps that go over the channel. Each toMap() writes a
 * fixed set of keys, save for the tag of a timer; optional fields go through nullable(), nested
 * rows through mapsOf() and enums through menuBarName(). No state is kept here, so equal structs
 * give equal maps, which MenuBarService relies on when it compares a push with the last one.
 */
#include "features/productivity/menu_bar_panel/menu_bar_records.h"

#include <QVariantList>

namespace {

// An empty optional becomes a variant holding nullptr rather than a left-out entry, so its key
// stays in the map and is encoded as JSON null.
QVariant nullable(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariant nullable(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant::fromValue(nullptr);
}

QVariant nullable(const std::optional<qint64> &value)
{
    // An epoch in milliseconds does not fit an int, so the value stays 64 bits wide in the
    // variant.
    return value ? QVariant(qlonglong(*value)) : QVariant::fromValue(nullptr);
}

// Keeps the order of the rows. No rows give an empty list, so the key above it is still present.
template<typename Row>
QVariantList mapsOf(const QList<Row> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        out << row.toMap();
    return out;
}

} // namespace

QString menuBarName(MenuBarTimerMode mode)
{
    return mode == MenuBarTimerMode::stopwatch ? QStringLiteral("stopwatch") : QStringLiteral("countdown");
}

QString menuBarName(MenuBarTimerKind kind)
{
    switch (kind) {
    case MenuBarTimerKind::pomodoro:
        return QStringLiteral("pomodoro");
    case MenuBarTimerKind::stopwatch:
        return QStringLiteral("stopwatch");
    case MenuBarTimerKind::countdown:
        // Leaves the switch for the shared return below, which also names a value outside the
        // enum.
        break;
    }
    return QStringLiteral("countdown");
}

QString menuBarName(MenuBarTimerState state)
{
    switch (state) {
    case MenuBarTimerState::running:
        return QStringLiteral("running");
    case MenuBarTimerState::paused:
        return QStringLiteral("paused");
    case MenuBarTimerState::idle:
        break;
    }
    return QStringLiteral("idle");
}

QVariantMap MenuBarTimer::toMap() const
{
    QVariantMap map{
        {QStringLiteral("id"), id},
        {QStringLiteral("label"), label},
        {QStringLiteral("mode"), menuBarName(mode)},
        {QStringLiteral("running"), running},
        {QStringLiteral("anchorEpochMs"), nullable(anchorEpochMs)},
        {QStringLiteral("frozenMs"), qlonglong(frozenMs)},
        {QStringLiteral("name"), name},
        {QStringLiteral("emoji"), emoji.trimmed()},
        {QStringLiteral("color"), nullable(color)},
        {QStringLiteral("kind"), menuBarName(kind)},
        {QStringLiteral("state"), menuBarName(state)},
        {QStringLiteral("totalMs"), qlonglong(totalMs)},
        {QStringLiteral("phase"), phase},
        {QStringLiteral("round"), round},
        {QStringLiteral("rounds"), rounds},
        {QStringLiteral("focusMinutes"), focusMinutes},
        {QStringLiteral("phaseKey"), phaseKey},
    };
    // The name decides, not the id: a tag with an id but an empty name adds none of the three
    // keys.
    if (!tagName.isEmpty()) {
        map.insert(QStringLiteral("tagId"), tagId);
        map.insert(QStringLiteral("tagName"), tagName);
        map.insert(QStringLiteral("tagColor"), tagColor);
    }
    return map;
}

QVariantMap MenuBarLabel::toMap() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("color"), color}};
}

QVariantMap MenuBarTask::toMap() const
{
    // `overdue` is worked out here: dueDays -1 gives true, while 0 (today) and no due day give
    // false.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("priority"), priority},
        {QStringLiteral("dueDate"), nullable(dueDate)},
        {QStringLiteral("dueDays"), nullable(dueDays)},
        {QStringLiteral("overdue"), dueDays.has_value() && *dueDays < 0},
    };
}

QVariantMap MenuBarTaskList::toMap() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("count"), count}};
}

QVariantMap MenuBarTasks::toMap() const
{
    // `total` may be larger than the number of items; the panel shows the difference. With 50
    // items and a total of 63 it writes "+13 more".
    return {
        {QStringLiteral("items"), mapsOf(items)},
        {QStringLiteral("total"), total},
        {QStringLiteral("doneToday"), doneToday},
        {QStringLiteral("doneTodayLabel"), doneTodayLabel},
        {QStringLiteral("lists"), mapsOf(lists)},
        {QStringLiteral("listId"), listId},
    };
}

QVariantMap MenuBarReminder::toMap() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("text"), text},
        {QStringLiteral("freq"), freq},
        {QStringLiteral("hour"), hour},
        {QStringLiteral("minute"), minute},
        {QStringLiteral("weekday"), nullable(weekday)},
        {QStringLiteral("day"), nullable(day)},
        {QStringLiteral("enabled"), enabled},
    };
}

QVariantMap MenuBarReminders::toMap() const
{
    // The study reminder goes as a map of its own under "study", apart from the learner's list in
    // "items".
    const QVariantMap study{{QStringLiteral("enabled"), studyEnabled},
                            {QStringLiteral("hour"), studyHour},
                            {QStringLiteral("minute"), studyMinute}};
    return {
        {QStringLiteral("study"), study},
        {QStringLiteral("items"), mapsOf(items)},
        {QStringLiteral("permission"), permission},
        {QStringLiteral("max"), max},
    };
}

QVariantMap MenuBarAudio::toMap() const
{
    return {
        {QStringLiteral("visible"), true},
        {QStringLiteral("title"), title},
        {QStringLiteral("playing"), playing},
        {QStringLiteral("hasNext"), hasNext},
        {QStringLiteral("hasPrevious"), hasPrevious},
    };
}

// The form without an item has one key and no title or buttons, so two pushes with nothing loaded
// are equal.
QVariantMap MenuBarAudio::toMap(const std::optional<MenuBarAudio> &audio)
{
    return audio ? audio->toMap() : QVariantMap{{QStringLiteral("visible"), false}};
}

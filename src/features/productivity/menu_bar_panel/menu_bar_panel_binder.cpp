/*
 * Connects the menu bar panel to the app's task, focus timer and reminder data. Snapshots go out
 * through MenuBarService when a provider signals a change, when attach runs or when the panel
 * opens. Panel actions come back through handleAction, which checks the session, routes by action
 * name and returns a map with "ok" plus an optional "id" or "message". Everything shares one
 * State, bound by attach and unbound by onLogout. Both raise its generation number, which several
 * coroutines compare after waiting so that work begun under an earlier binding is dropped.
 */
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "features/productivity/reminders/mac_reminder_store.h"
#include "features/productivity/reminders/mac_reminders_service.h"
#include "features/productivity/todo/todo_provider.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_error.h"
#include "providers/locale.h"
#include "services/session.h"
#include "services/study_reminder.h"
#include "utils/async_lock.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kTag = QStringLiteral("[MenuBarPanel] ");
const QString kStopwatchEmoji = QStringLiteral("\u23F1\uFE0F");
const QString kCountdownEmoji = QStringLiteral("\u23F2\uFE0F");
// Also serves as a marker: isQuickCountdown accepts only timers carrying this emoji, so changing
// it would stop existing quick countdowns from being reused.
const QString kQuickCountdownEmoji = QStringLiteral("⏳");

// A value kept for undo with the time it was offered; takeOffer compares that time with
// kUndoOfferMs.
template<typename T>
struct Offered {
    T value;
    qint64 atMs = 0;
};

// Everything the binder remembers between calls. The providers are held through QPointer, which
// turns null when the object is destroyed, so each use checks the pointer first, and coroutines
// check it again where they use it after a wait.
struct State {
    QPointer<FocusProvider> focus;
    QPointer<LocaleProvider> locale;
    QPointer<TodoProvider> todo;
    bool attached = false;
    // Raised by every new binding and by logout. A coroutine copies it before waiting and gives up
    // if it has changed afterwards.
    int generation = 0;
    int reminderPush = 0;
    // None until the first panel-triggered sync and again after logout, so the next opening of the
    // panel syncs without waiting out the gap.
    std::optional<qint64> lastPanelSyncMs;
    QString permission = QStringLiteral("notDetermined");
    // Completed and deleted tasks share this map, keyed by task id, so a later offer for the same
    // task replaces the earlier one.
    QHash<QString, Offered<TodoItem>> undoTasks;
    QHash<QString, Offered<FocusTimer>> undoTimers;
    // Holds only the time of deletion, because the reminder itself is brought back by the store's
    // undoDelete.
    QHash<QString, qint64> deletedReminders;
    // Queues native reminder syncs one behind another. It is shared so that a running sync can
    // keep its lock even after the state is replaced.
    std::shared_ptr<AsyncLock> syncChain = std::make_shared<AsyncLock>();
    QList<QMetaObject::Connection> listeners;
    std::function<qint64()> clock;
    std::function<QString()> token;
    std::function<void(const QString &)> opener;
};

// The first call also registers a reset hook, once for the process. The hook disconnects the
// listeners before replacing the state, since dropping a Connection handle does not disconnect it.
// The reset also clears the clock, token source and opener.
State &state()
{
    static State s;
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("MenuBarPanelBinder"), [] {
        for (const QMetaObject::Connection &c : std::as_const(s.listeners))
            QObject::disconnect(c);
        s = State{};
    });
    return s;
}

qint64 nowMs()
{
    const State &s = state();
    return s.clock ? s.clock() : Clock::instance().nowMs();
}

QString sessionToken()
{
    const State &s = state();
    return s.token ? s.token() : Session::token().value_or(QString());
}

// Needs both a binding and a non-empty token; either one alone leaves the panel signed out.
bool signedIn()
{
    return state().attached && !sessionToken().isEmpty();
}

QVariantMap reply(bool ok)
{
    return {{QStringLiteral("ok"), ok}};
}

// The message is localized text for the panel, used where a bare "ok": false would not explain the
// refusal, such as a reached limit.
QVariantMap failure(const QString &message)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("message"), message}};
}

QVariantMap made(const QString &id)
{
    return {{QStringLiteral("ok"), true}, {QStringLiteral("id"), id}};
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// Booleans and numeric text are deliberately not numbers here, although QVariant would convert
// both, so "10" or true is treated like a missing value.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number as a whole number toward zero; anything else none.
std::optional<int> wholeNumber(const QVariant &v)
{
    if (!isNumber(v))
        return std::nullopt;
    // Truncation drops the fraction, so 12.9 gives 12 and -0.5 gives 0.
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d))
        return std::nullopt;
    // Clamping has to come before the cast, because converting a double outside int's range is
    // undefined behaviour. 5e12 becomes 1000000000.
    return static_cast<int>(std::clamp(d, -1e9, 1e9));
}

// Falls back to English when no locale provider is bound, as after logout, or when its language
// has no catalogue. Callers therefore get texts without checking for a binding.
std::unique_ptr<AppLocalizations> catalogue()
{
    const State &s = state();
    try {
        if (s.locale)
            return lookupAppLocalizations(AppLocale(s.locale->languageCode()));
    } catch (const UnsupportedLocaleError &) {
    }
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

// An offer older than the panel's undo window is gone, and so is every other stale one.
template<typename T>
std::optional<T> takeOffer(QHash<QString, Offered<T>> &offers, const QString &id)
{
    const qint64 now = nowMs();
    const auto it = offers.constFind(id);
    std::optional<T> value;
    // The second test refuses an offer stamped later than now, which can happen if the clock was
    // set back. An offer exactly kUndoOfferMs old still counts.
    if (it != offers.constEnd() && now - it->atMs <= MenuBarPanelBinder::kUndoOfferMs && now >= it->atMs)
        value = it->value;
    // Taken out whether or not it was still valid, so an offer can be used once. The value was
    // copied above because removing the entry invalidates the iterator.
    offers.remove(id);
    for (auto stale = offers.begin(); stale != offers.end();)
        stale = now - stale->atMs > MenuBarPanelBinder::kUndoOfferMs ? offers.erase(stale) : std::next(stale);
    return value;
}

// Builds the whole task block anew each time rather than sending differences. Does nothing without
// a binding or once the task provider is gone.
void pushTasks()
{
    const State &s = state();
    if (!s.attached || !s.todo)
        return;
    TodoProvider &todo = *s.todo;
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
    const std::unique_ptr<AppLocalizations> t = catalogue();
    const std::optional<QString> shown = todo.selectedListFor(TodoSurface::panel);
    const QList<TodoItem> open = todo.activeIn(shown);
    MenuBarTasks block;
    // Only the first kMaxTasks items are sent, while total below keeps the full count, so the
    // panel can tell that there are more.
    for (qsizetype i = 0; i < open.size() && i < MenuBarPanelBinder::kMaxTasks; ++i) {
        const TodoItem &item = open[i];
        MenuBarTask task;
        task.id = item.todoUgid;
        task.title = TodoItem::cap(item.title, TodoItem::titleMax);
        task.priority = item.priority;
        task.dueDate = item.dueDate;
        if (item.dueDate) {
            // Counted in calendar days from today: yesterday gives -1, today 0 and tomorrow 1.
            // Text that is not a valid date leaves dueDays untouched, though dueDate is still
            // sent.
            const QDate due = QDate::fromString(*item.dueDate, QStringLiteral("yyyy-MM-dd"));
            if (due.isValid())
                task.dueDays = int(today.daysTo(due));
        }
        block.items.append(task);
    }
    block.total = int(open.size());
    block.doneToday = todo.doneTodayCount();
    block.doneTodayLabel = t->todoDoneToday(block.doneToday);
    for (const TodoList &list : todo.lists()) {
        MenuBarTaskList entry;
        // The list without an id is sent as an empty id under the general to-do title. listId
        // below uses the same empty text when no particular list is selected.
        entry.id = list.listUgid.value_or(QString());
        entry.name = list.listUgid ? list.name : t->todoTitle();
        entry.count = todo.activeCountIn(list.listUgid);
        block.lists.append(entry);
    }
    block.listId = shown.value_or(QString());
    MenuBarService::setTasks(block);
}

// Combines three sources: study settings from the preferences, items from the reminder store and
// the permission last remembered in the state. Nothing is sent while unbound.
void sendReminders()
{
    State &s = state();
    const int push = ++s.reminderPush;
    const int generation = s.generation;
    // The study reminder's settings come from the preferences, which answer at once.
    const StudyReminderPrefs::Settings study = StudyReminderPrefs::load();
    if (push != s.reminderPush || generation != s.generation || !s.attached)
        return;
    MenuBarReminders block;
    block.studyEnabled = study.enabled;
    block.studyHour = study.hour;
    block.studyMinute = study.minute;
    for (const MacReminder &r : MacReminderStore::instance().items())
        block.items.append(MenuBarReminder{r.id, r.text, macReminderFreqName(r.freq), r.hour, r.minute, r.weekday, r.day, r.enabled});
    block.permission = s.permission;
    MenuBarService::setReminders(block);
}

void pushAll()
{
    MenuBarService::setSession(signedIn());
    pushTasks();
    sendReminders();
}

// Asks the system for the notification permission and pushes reminders again only if the answer
// differs from the remembered one, so repeated calls cause no needless updates.
QCoro::Task<> refreshPermission()
{
    const int generation = state().generation;
    const QString answer = co_await MacRemindersService::permissionStatus();
    State &s = state();
    // The wait may have spanned a logout or a new binding, in which case the answer is dropped.
    if (generation != s.generation || answer == s.permission)
        co_return;
    s.permission = answer;
    sendReminders();
}

// One turn in the sync queue. The generation is tested on entry because the step may have waited
// behind others while the user logged out.
QCoro::Task<> syncStep(int generation)
{
    if (generation != state().generation || !signedIn())
        co_return;
    // The list is read when the step runs, not when it was queued, so a step that waited its turn
    // sends the reminders as they are by then.
    const QVariantList specs = nativeReminderSpecs(MacReminderStore::instance().items());
    co_await MacRemindersService::sync(specs);
    if (generation == state().generation)
        co_await refreshPermission();
}

// Queues one native sync and logs any failure instead of passing it on, so callers that start it
// detached or await it need no handling of their own.
QCoro::Task<> syncNative()
{
    const int generation = state().generation;
    // A local copy of the pointer keeps this lock alive through the wait, even if a reset puts a
    // new one in the state.
    const std::shared_ptr<AsyncLock> chain = state().syncChain;
    // Named first: a capturing lambda inside a co_await operand loses its captures.
    const auto step = [generation] { return syncStep(generation); };
    try {
        co_await chain->run(step);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("reminder sync failed: ") + Detached::describe(std::current_exception()));
    }
}

// The store has to finish loading before the native sync, which would otherwise be built from a
// list that is not yet filled.
QCoro::Task<> loadReminders()
{
    const int generation = state().generation;
    co_await MacReminderStore::instance().load();
    if (generation == state().generation)
        co_await syncNative();
}

// Pushes what is known at once, then refreshes in the background. The snapshot goes out on every
// opening; the provider syncs are limited by kPanelSyncGapMs.
void onPanelShown()
{
    State &s = state();
    if (!s.attached) {
        MenuBarService::setSession(false);
        return;
    }
    pushAll();
    Detached::start(refreshPermission(), kTag);
    const qint64 now = nowMs();
    if (!signedIn() || (s.lastPanelSyncMs && now - *s.lastPanelSyncMs < MenuBarPanelBinder::kPanelSyncGapMs))
        return;
    // Recorded before the syncs start, so reopening the panel while they are still running does
    // not launch a second round.
    s.lastPanelSyncMs = now;
    if (s.todo)
        Detached::start(s.todo->syncNow(), kTag);
    if (s.focus)
        Detached::start(s.focus->syncNow(), kTag);
}

void openSection(const QVariant &section)
{
    if (!isText(section) || !signedIn())
        return;
    State &s = state();
    const QString name = section.toString();
    if (name == QLatin1String("tasks") && s.todo) {
        // The page takes over the panel's selected list before it is shown, so the user lands on
        // the same tasks.
        s.todo->selectList(TodoSurface::page, s.todo->selectedListFor(TodoSurface::panel));
        // If something in the app shows the to-do section itself, the general opener is skipped;
        // otherwise "tasks" goes to the opener like any other section.
        if (MenuBarPanelBinder::openTodoSection())
            return;
    }
    if (s.opener)
        s.opener(name);
}

// Changes only what the arguments supply and keeps the task's current value for the rest; notes
// are passed through as they are. Validation comes before the single updateItem call, so a bad
// date leaves title and priority unchanged too.
QVariantMap updateTask(const QString &id, const QVariantMap &args)
{
    State &s = state();
    const std::optional<TodoItem> task = s.todo ? s.todo->byId(id) : std::nullopt;
    if (!task)
        return reply(false);
    std::optional<QString> due = task->dueDate;
    const QVariant dueArg = args.value(QStringLiteral("dueDate"));
    // A missing or non-text dueDate keeps the current date, while an empty text clears it. The two
    // cases must stay apart, or editing just a title would remove the date.
    if (isText(dueArg)) {
        const QString text = dueArg.toString();
        const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
        if (text.isEmpty())
            due.reset();
        else if (text == QLatin1String("today"))
            due = today.toString(QStringLiteral("yyyy-MM-dd"));
        else if (text == QLatin1String("tomorrow"))
            due = today.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        else {
            static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
            // The pattern checks the shape and QDate checks the calendar: 2025-02-30 passes the
            // first and fails the second.
            if (!form.match(text).hasMatch() || !QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
                return reply(false);
            due = text;
        }
    }
    const QVariant titleArg = args.value(QStringLiteral("title"));
    const QString title = isText(titleArg) ? titleArg.toString() : task->title;
    const std::optional<int> priority = wholeNumber(args.value(QStringLiteral("priority")));
    // Out-of-range priorities are pulled in rather than refused, so 7 becomes 3 and -1 becomes 0.
    s.todo->updateItem(id, due, task->notes, priority ? std::clamp(*priority, 0, 3) : task->priority, title);
    return reply(true);
}

QCoro::Task<QVariant> focusTask(QString id)
{
    const QPointer<FocusProvider> focus = state().focus;
    const QPointer<TodoProvider> todo = state().todo;
    const std::optional<TodoItem> task = todo ? todo->byId(id) : std::nullopt;
    if (!focus || !task)
        co_return reply(false);
    const std::optional<FocusTimer> timer = co_await focus->startQuickFocus(task->title);
    if (timer)
        co_return made(timer->timerUgid);
    co_return failure(catalogue()->focusLimitReached());
}

// Recognizes an idle countdown that still looks as quickTimer made it: the marker emoji and a name
// of digits, one space and the unit. With unit "min", "25 min" matches, since "25 " is cut off and
// "min" remains, but "25 min tea" does not. The unit comes from the current language, so names
// made in a language with another unit do not match.
bool isQuickCountdown(const FocusTimer &t, const QString &unit)
{
    if (t.kind != FocusKind::countdown || !t.isIdle() || t.emoji.value_or(QString()).trimmed() != kQuickCountdownEmoji)
        return false;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+ "));
    const QRegularExpressionMatch m = digits.match(t.name);
    return m.hasMatch() && t.name.mid(m.capturedLength()) == unit;
}

std::optional<FocusTimer> firstWhere(const QList<FocusTimer> &timers, const std::function<bool(const FocusTimer &)> &test)
{
    for (const FocusTimer &t : timers)
        if (test(t))
            return t;
    return std::nullopt;
}

QStringList namesOf(const QList<FocusTimer> &timers)
{
    QStringList names;
    for (const FocusTimer &t : timers)
        names << t.name;
    return names;
}

// Starts a timer in one step, reusing a suitable idle one before creating another, so repeated
// quick starts do not fill up the timer limit.
QCoro::Task<QVariant> quickTimer(QVariant kindArg, QVariant minutesArg)
{
    const QPointer<FocusProvider> focus = state().focus;
    if (!focus)
        co_return reply(false);
    co_await focus->initialize();
    // The provider can be destroyed while the coroutine waits, so the pointer is tested again
    // after the await.
    if (!focus)
        co_return reply(false);
    const std::unique_ptr<AppLocalizations> t = catalogue();
    const QList<FocusTimer> timers = focus->timers();
    const QString kind = isText(kindArg) ? kindArg.toString() : QString();
    QString emoji;
    QString name;
    FocusTimerOptions options;
    options.start = true;
    std::optional<FocusTimer> found;
    if (kind == QLatin1String("pomodoro")) {
        // An idle pomodoro in its focus phase is reused if its name is the plain localized name or
        // any of the fun names, ignoring case. A timer with a name of the user's own is left
        // alone.
        QStringList accepted{t->focusKindPomodoro().toLower()};
        for (const FocusFunName &fun : focusFunNameList(t->focusFunNames()))
            accepted << fun.name.toLower();
        found = firstWhere(timers, [&](const FocusTimer &x) {
            return x.kind == FocusKind::pomodoro && x.isIdle() && x.phase == FocusPhase::focus && accepted.contains(x.name.toLower());
        });
        const FocusFunName fun = pickFocusFunName(t->focusFunNames(), t->focusKindPomodoro(), namesOf(timers));
        emoji = fun.emoji;
        name = fun.name;
        options.kind = FocusKind::pomodoro;
    } else if (kind == QLatin1String("stopwatch")) {
        name = t->focusKindStopwatch();
        emoji = kStopwatchEmoji;
        options.kind = FocusKind::stopwatch;
        found = firstWhere(timers, [&](const FocusTimer &x) { return x.kind == FocusKind::stopwatch && x.isIdle() && x.name == name; });
    } else if (kind == QLatin1String("countdown")) {
        // Missing or non-numeric minutes give 10; others are held between one minute and one day,
        // so 0 becomes 1 and 2000 becomes 1440.
        const int minutes = std::clamp(wholeNumber(minutesArg).value_or(10), 1, 1440);
        const QString unit = t->focusMinUnit();
        name = QString::number(minutes) + QLatin1Char(' ') + unit;
        emoji = kQuickCountdownEmoji;
        options.kind = FocusKind::countdown;
        options.focusSeconds = minutes * 60;
        // An idle quick countdown of the same length is preferred; only if none exists is one of
        // another length taken and changed below.
        found = firstWhere(timers, [&](const FocusTimer &x) { return isQuickCountdown(x, unit) && x.focusSeconds == minutes * 60; });
        if (!found)
            found = firstWhere(timers, [&](const FocusTimer &x) { return isQuickCountdown(x, unit); });
    } else {
        co_return reply(false);
    }
    if (!found) {
        const std::optional<FocusTimer> timer = co_await focus->createTimer(emoji, name, options);
        co_return timer ? QVariant(reply(true)) : QVariant(failure(t->focusLimitReached()));
    }
    FocusTimer timer = *found;
    // Example: asked for 25 minutes with only an idle "10 min" timer, that timer is renamed "25
    // min" and set to 1500 seconds before it starts. An exact match skips the update.
    if (options.kind == FocusKind::countdown && (timer.focusSeconds != *options.focusSeconds || timer.name != name)) {
        timer.name = name;
        timer.focusSeconds = *options.focusSeconds;
        co_await focus->updateTimer(timer);
        if (!focus)
            co_return reply(false);
    }
    co_await focus->start(timer.timerUgid);
    co_return reply(true);
}

// Creates a timer from the panel's form and returns its id. The kind must be text and one of three
// known names; it is checked before anything is loaded.
QCoro::Task<QVariant> createTimer(QVariantMap args)
{
    const QPointer<FocusProvider> focus = state().focus;
    const QString kind = args.value(QStringLiteral("kind")).toString();
    if (!focus || !isText(args.value(QStringLiteral("kind")))
        || (kind != QLatin1String("pomodoro") && kind != QLatin1String("countdown") && kind != QLatin1String("stopwatch")))
        co_return reply(false);
    co_await focus->initialize();
    if (!focus)
        co_return reply(false);
    const std::unique_ptr<AppLocalizations> t = catalogue();
    const QVariant nameArg = args.value(QStringLiteral("name"));
    QString name = isText(nameArg) ? nameArg.toString().trimmed() : QString();
    QString emoji;
    FocusTimerOptions options;
    if (kind == QLatin1String("countdown")) {
        options.kind = FocusKind::countdown;
        emoji = kCountdownEmoji;
        if (name.isEmpty())
            name = t->focusKindCountdown();
    } else if (kind == QLatin1String("stopwatch")) {
        options.kind = FocusKind::stopwatch;
        emoji = kStopwatchEmoji;
        if (name.isEmpty())
            name = t->focusKindStopwatch();
    } else if (!name.isEmpty()) {
        emoji = QStringLiteral("🍅");
    } else {
        const FocusFunName fun = pickFocusFunName(t->focusFunNames(), t->focusKindPomodoro(), namesOf(focus->timers()));
        emoji = fun.emoji;
        name = fun.name;
    }
    const std::optional<int> minutes = wholeNumber(args.value(QStringLiteral("minutes")));
    // Minutes mean nothing for a stopwatch, so they are ignored there. Without a usable number
    // focusSeconds is left unset; 0 is raised to 1 and gives 60 seconds.
    if (minutes && options.kind != FocusKind::stopwatch)
        options.focusSeconds = std::clamp(*minutes, 1, 1440) * 60;
    const QVariant start = args.value(QStringLiteral("start"));
    // Only a real boolean true starts the timer; the number 1 or the text "true" does not.
    options.start = start.typeId() == QMetaType::Bool && start.toBool();
    const std::optional<FocusTimer> timer = co_await focus->createTimer(emoji, name, options);
    if (timer)
        co_return made(timer->timerUgid);
    co_return failure(t->focusLimitReached());
}

// Edits a copy of the timer and hands it back to the provider. Unusable fields are skipped rather
// than refused, so a blank name keeps the old one and the reply is still ok.
QCoro::Task<QVariant> updateTimer(QString id, QVariantMap args)
{
    const QPointer<FocusProvider> focus = state().focus;
    if (!focus)
        co_return reply(false);
    co_await focus->initialize();
    const std::optional<FocusTimer> found = focus ? focus->timerById(id) : std::nullopt;
    if (!found)
        co_return reply(false);
    FocusTimer timer = *found;
    const QVariant nameArg = args.value(QStringLiteral("name"));
    if (isText(nameArg) && !nameArg.toString().trimmed().isEmpty())
        timer.name = nameArg.toString().trimmed();
    const std::optional<int> minutes = wholeNumber(args.value(QStringLiteral("minutes")));
    // The length changes only while the timer is idle. For a running or paused one the new name is
    // applied and the minutes are ignored.
    if (minutes && timer.kind != FocusKind::stopwatch && timer.isIdle())
        timer.focusSeconds = std::clamp(*minutes, 1, 1440) * 60;
    co_await focus->updateTimer(timer);
    co_return reply(true);
}

QCoro::Task<QVariant> deleteTimer(QString id)
{
    const QPointer<FocusProvider> focus = state().focus;
    if (!focus)
        co_return reply(false);
    const int generation = state().generation;
    const std::optional<FocusTimer> removed = co_await focus->deleteTimer(id);
    // If a logout or new binding happened during the wait, no undo is offered, which keeps one
    // session's timer out of the next session's offers.
    if (!removed || generation != state().generation)
        co_return reply(false);
    state().undoTimers.insert(id, {*removed, nowMs()});
    co_return reply(true);
}

QCoro::Task<QVariant> restoreTimer(QString id)
{
    // Taking the offer uses it up even if the restore then fails, so a second attempt with the
    // same id gets a plain refusal.
    const std::optional<FocusTimer> offered = takeOffer(state().undoTimers, id);
    const QPointer<FocusProvider> focus = state().focus;
    if (!offered || !focus)
        co_return reply(false);
    const bool restored = co_await focus->restoreTimer(*offered);
    if (restored)
        co_return reply(true);
    // Tells a full timer list, which deserves a message, from any other failure. The pointer is
    // tested again because restoreTimer was awaited.
    if (focus && !focus->canCreateTimer())
        co_return failure(catalogue()->focusLimitReached());
    co_return reply(false);
}

QCoro::Task<QVariant> labelTimer(QString id, QVariant labelArg)
{
    const QPointer<FocusProvider> focus = state().focus;
    if (!focus || !focus->timerById(id))
        co_return reply(false);
    // Stays empty when the label id is missing, not text or blank, which removes the timer's
    // label. A non-empty id must belong to an existing label.
    std::optional<QString> label;
    if (isText(labelArg) && !labelArg.toString().isEmpty()) {
        label = labelArg.toString();
        if (!focus->labelById(label))
            co_return reply(false);
    }
    co_await focus->setTimerLabel(id, label);
    co_return reply(true);
}

QCoro::Task<QVariant> deleteLabel(QString id)
{
    const QPointer<FocusProvider> focus = state().focus;
    if (!focus || !focus->labelById(id))
        co_return reply(false);
    co_await focus->deleteLabel(id);
    co_return reply(true);
}

// Turns a store result into the panel's answer. Every successful change also starts a native sync
// here, so the reminder actions need not do it; it runs detached, and its outcome does not affect
// the reply.
QVariant reminderReply(MacReminderResult result)
{
    switch (result) {
    case MacReminderResult::ok:
        Detached::start(syncNative(), kTag);
        return reply(true);
    case MacReminderResult::limit:
        return failure(catalogue()->reminderLimit(QString::number(MacReminderStore::kMax)));
    case MacReminderResult::invalid:
    case MacReminderResult::notFound:
        break;
    }
    return reply(false);
}

// Updates when a non-empty text id is given and adds otherwise. Frequency, hour and minute are
// required, while weekday and day may be missing and are passed on as none. No range is applied
// here before the store is called.
QCoro::Task<QVariant> saveReminder(QVariantMap args)
{
    const std::optional<MacReminderFreq> freq = macReminderFreqFrom(args.value(QStringLiteral("freq")).toString());
    const std::optional<int> hour = wholeNumber(args.value(QStringLiteral("hour")));
    const std::optional<int> minute = wholeNumber(args.value(QStringLiteral("minute")));
    const QVariant textArg = args.value(QStringLiteral("text"));
    const QString text = isText(textArg) ? textArg.toString() : QString();
    if (!isText(args.value(QStringLiteral("freq"))) || !freq || !hour || !minute)
        co_return reply(false);
    const std::optional<int> weekday = wholeNumber(args.value(QStringLiteral("weekday")));
    const std::optional<int> day = wholeNumber(args.value(QStringLiteral("day")));
    const QVariant id = args.value(QStringLiteral("id"));
    MacReminderStore &store = MacReminderStore::instance();
    MacReminderResult result;
    if (isText(id) && !id.toString().isEmpty())
        result = co_await store.update(id.toString(), text, *freq, *hour, *minute, weekday, day);
    else
        result = co_await store.add(text, *freq, *hour, *minute, weekday, day);
    co_return reminderReply(result);
}

QCoro::Task<QVariant> setStudyReminder(QVariantMap args)
{
    const std::optional<int> hour = wholeNumber(args.value(QStringLiteral("hour")));
    const std::optional<int> minute = wholeNumber(args.value(QStringLiteral("minute")));
    if (!hour || !minute)
        co_return reply(false);
    const QVariant enabled = args.value(QStringLiteral("enabled"));
    // Held in a local for the whole coroutine, because set receives a reference to it and is
    // awaited.
    const std::unique_ptr<AppLocalizations> t = catalogue();
    // Anything but a boolean true for "enabled" counts as switched off.
    const bool taken = co_await StudyReminderPrefs::set(enabled.typeId() == QMetaType::Bool && enabled.toBool(), *hour, *minute, *t);
    // The permission is read again whether or not the setting was taken, so the panel's view of it
    // stays current.
    Detached::start(refreshPermission(), kTag);
    if (!taken)
        co_return failure(t->reminderNotificationsOff());
    co_return reply(true);
}

QCoro::Task<QVariant> taskAction(QString action, std::optional<QString> idArg, QVariantMap arguments)
{
    State &s = state();
    if (action == QLatin1String("taskAdd")) {
        const QVariant title = arguments.value(QStringLiteral("title"));
        if (!s.todo)
            co_return reply(false);
        const std::optional<TodoItem> added =
            s.todo->add(isText(title) ? title.toString() : QString(), std::nullopt, std::nullopt, s.todo->selectedListFor(TodoSurface::panel));
        co_return added ? QVariant(made(added->todoUgid)) : QVariant(reply(false));
    }
    if (action == QLatin1String("taskList")) {
        if (!s.todo)
            co_return reply(false);
        // This action sits before the id check because a missing id is meaningful: it selects no
        // particular list.
        s.todo->selectList(TodoSurface::panel, idArg);
        pushTasks();
        co_return reply(true);
    }
    if (!idArg)
        co_return reply(false);
    const QString id = *idArg;
    if (action == QLatin1String("taskComplete")) {
        const std::optional<TodoItem> before = s.todo ? s.todo->byId(id) : std::nullopt;
        // Refusing an already completed task also protects its undo offer, which a repeated action
        // would otherwise overwrite.
        if (!before || before->isCompleted)
            co_return reply(false);
        const std::optional<TodoItem> previous = s.todo->setCompleted(id, true);
        if (!previous)
            co_return reply(false);
        s.undoTasks.insert(id, {*previous, nowMs()});
        co_return reply(true);
    }
    if (action == QLatin1String("taskUndo")) {
        // Serves both completion and deletion, since both leave their earlier task in undoTasks.
        // Outside the undo window the action is refused.
        const std::optional<TodoItem> previous = takeOffer(s.undoTasks, id);
        if (!previous || !s.todo)
            co_return reply(false);
        s.todo->undo(*previous);
        co_return reply(true);
    }
    if (action == QLatin1String("taskUpdate"))
        co_return updateTask(id, arguments);
    if (action == QLatin1String("taskDelete")) {
        const std::optional<TodoItem> removed = s.todo ? s.todo->remove(id) : std::nullopt;
        if (!removed)
            co_return reply(false);
        s.undoTasks.insert(id, {*removed, nowMs()});
        co_return reply(true);
    }
    if (action == QLatin1String("taskFocus"))
        co_return co_await focusTask(id);
    co_return reply(false);
}

// Quick and create work without an id; the rest need one. For labelDelete that id names a label,
// not a timer.
QCoro::Task<QVariant> timerAction(QString action, std::optional<QString> idArg, QVariantMap arguments)
{
    if (action == QLatin1String("timerQuick"))
        co_return co_await quickTimer(arguments.value(QStringLiteral("kind")), arguments.value(QStringLiteral("minutes")));
    if (action == QLatin1String("timerCreate"))
        co_return co_await createTimer(arguments);
    if (!idArg)
        co_return reply(false);
    const QString id = *idArg;
    if (action == QLatin1String("timerUpdate"))
        co_return co_await updateTimer(id, arguments);
    if (action == QLatin1String("timerDelete"))
        co_return co_await deleteTimer(id);
    if (action == QLatin1String("timerRestore"))
        co_return co_await restoreTimer(id);
    if (action == QLatin1String("timerLabel"))
        co_return co_await labelTimer(id, arguments.value(QStringLiteral("labelId")));
    if (action == QLatin1String("labelDelete"))
        co_return co_await deleteLabel(id);
    co_return reply(false);
}

QCoro::Task<QVariant> reminderAction(QString action, std::optional<QString> idArg, QVariantMap arguments)
{
    if (action == QLatin1String("studyReminderSet"))
        co_return co_await setStudyReminder(arguments);
    if (action == QLatin1String("reminderSave"))
        co_return co_await saveReminder(arguments);
    if (!idArg)
        co_return reply(false);
    const QString id = *idArg;
    if (action == QLatin1String("reminderToggle")) {
        const QVariant enabled = arguments.value(QStringLiteral("enabled"));
        const MacReminderResult result =
            co_await MacReminderStore::instance().toggle(id, enabled.typeId() == QMetaType::Bool && enabled.toBool());
        co_return reminderReply(result);
    }
    if (action == QLatin1String("reminderDelete")) {
        const MacReminderResult result = co_await MacReminderStore::instance().remove(id);
        // Noted only after the store confirms the deletion, so the undo window starts then and a
        // failed deletion offers no undo.
        if (result == MacReminderResult::ok)
            state().deletedReminders.insert(id, nowMs());
        co_return reminderReply(result);
    }
    if (action == QLatin1String("reminderUndo")) {
        QHash<QString, qint64> &deleted = state().deletedReminders;
        // -1 stands for no recorded deletion. The entry is removed before the time check, so each
        // deletion can be undone at most once.
        const qint64 at = deleted.value(id, -1);
        deleted.remove(id);
        if (at < 0 || nowMs() - at > MenuBarPanelBinder::kUndoOfferMs)
            co_return reply(false);
        const MacReminderResult result = co_await MacReminderStore::instance().undoDelete(id);
        co_return reminderReply(result);
    }
    co_return reply(false);
}

// Clearing the list after disconnecting lets attach start with an empty one, so connections from
// an earlier binding do not pile up.
void unlisten()
{
    State &s = state();
    for (const QMetaObject::Connection &c : std::as_const(s.listeners))
        QObject::disconnect(c);
    s.listeners.clear();
}

} // namespace

MenuBarPanelBinder &MenuBarPanelBinder::instance()
{
    static MenuBarPanelBinder binder;
    return binder;
}

// Can be called repeatedly. With the same providers it keeps the connections and generation and
// only loads and pushes again; after a logout or with any different provider it rebinds. The
// references are not owned.
void MenuBarPanelBinder::attach(FocusProvider &focus, LocaleProvider &locale, TodoProvider &todo)
{
    State &s = state();
    if (!s.attached || s.focus != &focus || s.locale != &locale || s.todo != &todo) {
        // Must come before the new connections, or a rebind would leave the old providers pushing
        // as well.
        unlisten();
        s.focus = &focus;
        s.locale = &locale;
        s.todo = &todo;
        s.attached = true;
        ++s.generation;
        s.listeners << QObject::connect(&todo, &TodoProvider::changed, &instance(), [] { pushTasks(); })
                    << QObject::connect(&locale, &LocaleProvider::changed, &instance(), [] { pushTasks(); })
                    << QObject::connect(&MacReminderStore::instance(), &MacReminderStore::changed, &instance(), [] { sendReminders(); })
                    << QObject::connect(&StudyReminderPrefs::revision(), &StudyReminderPrefs::revisionChanged, &instance(),
                                        [] { sendReminders(); });
        MenuBarService::onPanelAction([](const QString &action, const QVariantMap &arguments) { return handleAction(action, arguments); });
    }
    Detached::start(focus.initialize(), kTag);
    Detached::start(todo.ensureLoaded(), kTag);
    // Sends what is already in memory without waiting for the loads started around it; later
    // change signals bring the panel up to date.
    pushAll();
    Detached::start(loadReminders(), kTag);
}

// Ends the binding but keeps the clock, token source, opener, remembered permission and sync
// queue. Undo offers are dropped so that they cannot carry over into the next session. attach has
// to be called again before panel actions work.
void MenuBarPanelBinder::onLogout()
{
    State &s = state();
    ++s.generation;
    s.attached = false;
    s.undoTasks.clear();
    s.undoTimers.clear();
    s.deletedReminders.clear();
    s.lastPanelSyncMs.reset();
    unlisten();
    s.focus.clear();
    s.locale.clear();
    s.todo.clear();
    MenuBarService::setSession(false);
}

bool MenuBarPanelBinder::attached()
{
    return state().attached;
}

int MenuBarPanelBinder::generation()
{
    return state().generation;
}

// Entry point for panel actions. Arguments are taken by value because a coroutine can outlive the
// caller's variables. Unknown actions end in a plain refusal.
QCoro::Task<QVariant> MenuBarPanelBinder::handleAction(QString action, QVariantMap arguments)
{
    // These two actions are handled before the session check, since the panel can be opened while
    // signed out; each does its own check and the reply is ok even if nothing was done.
    if (action == QLatin1String("panelShown")) {
        onPanelShown();
        co_return reply(true);
    }
    if (action == QLatin1String("openApp")) {
        openSection(arguments.value(QStringLiteral("section")));
        co_return reply(true);
    }
    if (!signedIn())
        co_return reply(false);
    const QVariant idArg = arguments.value(QStringLiteral("id"));
    // Most actions act on one thing named by a text id; anything else in "id" names nothing.
    const std::optional<QString> id = isText(idArg) ? std::optional<QString>(idArg.toString()) : std::nullopt;
    // Routing goes by prefix, so a new action name must start with the right word. labelDelete and
    // studyReminderSet do not fit the pattern and are named explicitly below.
    if (action.startsWith(QLatin1String("task")))
        co_return co_await taskAction(action, id, arguments);
    if (action.startsWith(QLatin1String("timer")) || action == QLatin1String("labelDelete"))
        co_return co_await timerAction(action, id, arguments);
    if (action.startsWith(QLatin1String("reminder")) || action == QLatin1String("studyReminderSet"))
        co_return co_await reminderAction(action, id, arguments);
    co_return reply(false);
}

// Asks through a signal whether the app can show the to-do section. The answer starts as false, so
// if no slot changes it during the emit, openSection falls back to the opener.
bool MenuBarPanelBinder::openTodoSection()
{
    bool shown = false;
    Q_EMIT instance().todoSectionRequested(shown);
    return shown;
}

// Replaces the time used for undo windows, the sync gap and what counts as today. An empty
// function returns to the normal clock.
void MenuBarPanelBinder::setClock(std::function<qint64()> clock)
{
    state().clock = std::move(clock);
}

// Replaces where signedIn gets its token; an empty function returns to Session. Changing it does
// not push anything to the panel by itself.
void MenuBarPanelBinder::setTokenSource(std::function<QString()> token)
{
    state().token = std::move(token);
}

void MenuBarPanelBinder::setSectionOpener(std::function<void(const QString &section)> opener)
{
    state().opener = std::move(opener);
}

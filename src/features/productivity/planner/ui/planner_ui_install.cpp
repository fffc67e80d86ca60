#include "features/productivity/planner/ui/planner_ui_install.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_week.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/planner_routes.h"
#include "features/productivity/planner/ui/planner_parts.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/todo_routes.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "screens/home_registry.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"
#include "utils/detached.h"

namespace {

PlannerTask plannerTaskOf(const TodoItem &item)
{
    PlannerTask t;
    t.todoUgid = item.todoUgid;
    t.title = item.title;
    t.isCompleted = item.isCompleted;
    t.isSkipped = item.isSkipped;
    t.dueDate = item.dueDate;
    t.priority = item.priority;
    t.sortOrder = item.sortOrder;
    t.completedAtMs = item.completedAtMs;
    t.labelUgid = item.labelUgid;
    return t;
}

// Turns the item as it was before a change into a function that puts it back. The item is captured
// by value, so the undo still works after the provider's list has changed. An empty input gives no
// undo at all.
std::optional<PlannerTaskSide::Undo> undoOf(const std::optional<TodoItem> &previous)
{
    if (!previous)
        return std::nullopt;
    return [previous = *previous] { AppState::get<TodoProvider>().undo(previous); };
}

// A planner task opens in the todo room's editor, which answers by number.
QCoro::Task<std::optional<PlannerEditorResult>> openInTodoEditor(QWidget *context, PlannerTask task)
{
    QVariantMap args;
    args.insert(QString::fromLatin1(TodoRoutes::argTodoUgid), task.todoUgid);
    const QVariant answer = co_await NamedRoutes::push(context, QString::fromLatin1(TodoRoutes::editor), std::move(args));
    std::optional<PlannerEditorResult> result;
    // An invalid answer leaves the result empty, and so does a number without a case below.
    if (answer.isValid()) {
        switch (answer.toInt()) {
        case TodoRoutes::editorDeleted:
            result = PlannerEditorResult::deleted;
            break;
        case TodoRoutes::editorFocus:
            result = PlannerEditorResult::focus;
            break;
        case TodoRoutes::editorCompleted:
            result = PlannerEditorResult::completed;
            break;
        case TodoRoutes::editorSkipped:
            result = PlannerEditorResult::skipped;
            break;
        }
    }
    co_return result;
}

// The planner's reach into the todo lists and the focus timer, through their state.
PlannerScreen::Sides appSides()
{
    PlannerScreen::Sides sides;
    PlannerTaskSide &s = sides.tasks;
    // The functions look the provider up on each call instead of holding a reference, so the
    // bundle can be copied and kept without being tied to one provider object.
    s.loaded = [] { return AppState::get<TodoProvider>().loaded(); };
    s.items = [] {
        QList<PlannerTask> out;
        for (const TodoItem &item : AppState::get<TodoProvider>().items())
            out << plannerTaskOf(item);
        return out;
    };
    s.byId = [](const QString &id) -> std::optional<PlannerTask> {
        if (const auto item = AppState::get<TodoProvider>().byId(id))
            return plannerTaskOf(*item);
        return std::nullopt;
    };
    s.setCompleted = [](const QString &id, bool done) { return undoOf(AppState::get<TodoProvider>().setCompleted(id, done)); };
    s.skip = [](const QString &id) { return undoOf(AppState::get<TodoProvider>().skip(id)); };
    s.setDueDate = [](const QString &id, const QString &day) { return undoOf(AppState::get<TodoProvider>().setDueDate(id, day)); };
    s.remove = [](const QString &id) { return undoOf(AppState::get<TodoProvider>().remove(id)); };
    s.add = [](const QString &title, const QString &day, const std::optional<QString> &label) {
        AppState::get<TodoProvider>().add(title, day, label);
    };
    s.lists = [] {
        QList<PlannerTaskSide::List> out;
        for (const TodoList &l : AppState::get<TodoProvider>().lists())
            out << PlannerTaskSide::List{l.listUgid, l.listUgid ? l.name : CurrentTexts::of().todoTitle()};
        return out;
    };
    s.undated = [](const std::optional<QString> &list) {
        QList<PlannerTask> out;
        for (const TodoItem &item : AppState::get<TodoProvider>().activeIn(list))
            if (!item.dueDate)
                out << plannerTaskOf(item);
        return out;
    };
    PlannerFocusSide focus;
    focus.labels = [] {
        QList<PlannerLabel> out;
        for (const FocusLabel &l : AppState::get<FocusProvider>().labels())
            out << PlannerLabel{l.labelUgid, l.name, l.color.value_or(QString())};
        return out;
    };
    focus.revision = [] { return QString::number(AppState::get<FocusProvider>().labelRevision()); };
    focus.loadStats = [](QString from, QString to, bool refresh) {
        return AppState::get<FocusProvider>().loadStats(std::move(from), std::move(to), std::nullopt, refresh);
    };
    sides.focus = std::move(focus);
    sides.watch = [](QObject *owner, std::function<void()> rebuild) {
        // The owner is the context object of both connections, so Qt drops them when it is
        // destroyed and rebuild is not called for a screen that is gone.
        QObject::connect(&AppState::get<TodoProvider>(), &TodoProvider::changed, owner, rebuild);
        QObject::connect(&AppState::get<FocusProvider>(), &FocusProvider::changed, owner, rebuild);
    };
    // Tasks open in the todo room's editor and the lists view is the todo page, both by name.
    sides.openTask = openInTodoEditor;
    // Checked when appSides() runs, not when the page is opened: the module has to be registered
    // by then, or listsPage stays an empty function.
    if (NamedModules::has(QString::fromLatin1(TodoRoutes::embedded)))
        sides.listsPage = [](std::function<void()> backToCalendar) {
            NamedModules::Request request;
            request.onOpen = std::move(backToCalendar);
            return NamedModules::make(QString::fromLatin1(TodoRoutes::embedded), request);
        };
    // The focus week card, the reports and the task markers of their rooms, by name.
    if (NamedModules::has(QStringLiteral("focusWeekCard")))
        sides.focusCard = [](std::function<void()> onOpen, QWidget *parent) {
            NamedModules::Request request;
            request.host = parent;
            request.onOpen = std::move(onOpen);
            return NamedModules::make(QStringLiteral("focusWeekCard"), request);
        };
    if (NamedModules::has(QStringLiteral("reportsView")))
        sides.reports = [](std::function<void()> onBack, int bottomPadding, QWidget *parent) {
            NamedModules::Request request;
            request.host = parent;
            request.onClose = std::move(onBack);
            request.args.insert(QStringLiteral("bottomPadding"), bottomPadding);
            return NamedModules::make(QStringLiteral("reportsView"), request);
        };
    if (NamedModules::has(QString::fromLatin1(TodoRoutes::focusDot)))
        sides.focusDot = [](const QString &title, int size, QWidget *parent) {
            NamedModules::Request request;
            request.host = parent;
            request.args.insert(QString::fromLatin1(TodoRoutes::argTitle), title);
            request.args.insert(QString::fromLatin1(TodoRoutes::argSize), size);
            return NamedModules::make(QString::fromLatin1(TodoRoutes::focusDot), request);
        };
    // On start and on each return to the tab: the todo lists fresh from the server.
    sides.refresh = [] {
        TodoProvider &todos = AppState::get<TodoProvider>();
        // Lists already in memory are synced, otherwise the first load does the fetching. Neither
        // this nor the focus call is awaited; the screen learns of new data through the changed
        // signals connected in watch.
        Detached::start(todos.loaded() ? todos.syncNow(true) : todos.ensureLoaded(), QStringLiteral("[Planner] "));
        Detached::start(AppState::get<FocusProvider>().initialize(), QStringLiteral("[Planner] "));
    };
    return sides;
}

} // namespace

namespace PlannerUiInstall {

void install()
{
    // The function itself is passed, not its result, so the module checks in appSides() run later,
    // when the sides are asked for.
    PlannerScreen::setDefaultSides(appSides);
    // The focus week card starts its week where the planner does, once the planner's settings
    // are loaded.
    FocusWeek::setStartSource([](const QString &languageCode, int localeFirstWeekday) -> std::optional<int> {
        const PlannerProvider &planner = AppState::get<PlannerProvider>();
        // An unloaded planner gives no answer, instead of a week start that could change once its
        // settings arrive.
        if (!planner.loaded())
            return std::nullopt;
        return planner.settingsFor(languageCode, localeFirstWeekday).weekStart;
    });
    HomeTabPage planner;
    // The page is made without a parent, so whoever calls make has to take ownership of it.
    planner.make = [](HomeHost &) { return new PlannerScreen; };
    HomeRegistry::setTab(6, std::move(planner));

    HomeRegistry::add(HomeEvent::firstFrame, 40, QStringLiteral("plannerLoad"), [](HomeHost &) {
        Detached::start(AppState::get<PlannerProvider>().ensureLoaded(), QStringLiteral("[Home] "));
    });
    HomeRegistry::add(HomeEvent::todosSection, 10, QStringLiteral("PlannerProvider.requestLists"),
                      [](HomeHost &) { AppState::get<PlannerProvider>().requestLists(); });
    NamedRoutes::add(QString::fromLatin1(PlannerRoutes::datePicker), [](const NamedRoutes::Request &r) {
        // A missing argument reads as an invalid QVariant, whose string is empty, so an absent due
        // day and an empty one both reach the picker as no day.
        const QString due = r.args.value(QString::fromLatin1(PlannerRoutes::argDue)).toString();
        return plannerDatePickerRoute(r.context, due.isEmpty() ? std::nullopt : std::optional<QString>(due));
    });
}

} // namespace PlannerUiInstall

#include "features/productivity/todo/todo_install.h"

#include "features/productivity/todo/todo_planner_feed.h"
#include "features/productivity/todo/todo_provider.h"
#include "providers/connection.h"
#include "services/account_data.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

#include <QPointer>

namespace {

// A coroutine of its own with its parameter by value (see focusOnline).
QCoro::Task<> syncTodos(QPointer<TodoProvider> todo)
{
    // The pointer is null once the provider is destroyed; a provider that has not loaded yet is
    // skipped too.
    if (todo && todo->loaded())
        co_await todo->syncNow(true);
}

} // namespace

namespace TodoInstall {

void install()
{
    AppState::declare<TodoProvider>(5, [] {
        auto todo = std::make_unique<TodoProvider>();
        QPointer<TodoProvider> self = todo.get();
        // The guarded pointer lets this callback outlive the provider without dangling.
        AppState::get<ConnectionProvider>().addOnOnline([self] { return syncTodos(self); });
        TodoPlannerFeed::attach(*todo);
        return todo;
    });
    TodoPlannerFeed::install();
    // Before the focus timer's reset.
    WipeSteps::add(WipeStage::stateObjects, 50, QStringLiteral("TodoProvider.resetForLogout"),
                   WipeSteps::ifMade<TodoProvider>([](TodoProvider &todo) { todo.resetForLogout(); }));
    AccountData::addKeys({QStringLiteral("todo_cache_v1"), QStringLiteral("todo_list_selection_v1"),
                          QStringLiteral("todo_cache_v1_unreadable"),
                          QStringLiteral("mac_reminders_v1")});
}

} // namespace TodoInstall

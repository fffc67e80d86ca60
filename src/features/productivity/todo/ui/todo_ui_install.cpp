#include "features/productivity/todo/ui/todo_ui_install.h"

#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/todo_routes.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "features/productivity/todo/ui/todo_home_card.h"
#include "features/productivity/todo/ui/todo_screen.h"
#include "features/productivity/todo/ui/todo_sheets.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"

#include <QPointer>
#include <QVBoxLayout>

namespace TodoUiInstall {

// Other rooms read the editor's answer by these numbers.
static_assert(int(TodoEditorResult::deleted) == TodoRoutes::editorDeleted && int(TodoEditorResult::focus) == TodoRoutes::editorFocus
              && int(TodoEditorResult::completed) == TodoRoutes::editorCompleted
              && int(TodoEditorResult::skipped) == TodoRoutes::editorSkipped);

void install()
{
    NamedRoutes::add(QString::fromLatin1(TodoRoutes::screen), [](const NamedRoutes::Request &) { return TodoScreen::route(); });
    NamedModules::add(QString::fromLatin1(TodoRoutes::embedded), [](const NamedModules::Request &request) -> QWidget * {
        return new TodoScreen(true, request.onOpen, request.host);
    });
    NamedRoutes::add(QString::fromLatin1(TodoRoutes::editor), [](const NamedRoutes::Request &request) -> Route * {
        const QString id = request.args.value(QString::fromLatin1(TodoRoutes::argTodoUgid)).toString();
        const std::optional<TodoItem> task = AppState::get<TodoProvider>().byId(id);
        // The id may be missing or name a task the provider does not hold; the request then yields
        // no route.
        if (!task)
            return nullptr;
        const TodoPalette palette = todoPaletteOf();
        auto *editor = new TodoEditor(*task, palette, request.context);
        editor->setParent(nullptr);
        return todoModalRoute(request.context, palette, editor);
    });
    NamedRoutes::add(QString::fromLatin1(TodoRoutes::quickAdd), [](const NamedRoutes::Request &request) -> Route * {
        const QVariant list = request.args.value(QString::fromLatin1(TodoRoutes::argListUgid));
        const TodoPalette palette = todoPaletteOf();
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("todoQuickAdd"));
        content->setAttribute(Qt::WA_TranslucentBackground);
        auto *frame = new TodoSheetFrame(palette, false, content);
        auto *outer = new QVBoxLayout(content);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(frame);
        frame->content()->setContentsMargins(20, 4, 20, 16);
        // An argument that was not passed is an invalid QVariant and becomes nullopt, which keeps
        // "no list given" apart from a list id that is an empty string.
        frame->content()->addWidget(new TodoAddField(palette, true, list.isValid() ? std::optional<QString>(list.toString()) : std::nullopt, frame));
        return todoModalRoute(request.context, palette, content);
    });
    NamedModules::add(QString::fromLatin1(TodoRoutes::focusDot), [](const NamedModules::Request &request) -> QWidget * {
        const QString title = request.args.value(QString::fromLatin1(TodoRoutes::argTitle)).toString();
        if (FocusTaskDot::lookFor(title) == FocusTaskDot::Look::none)
            return nullptr;
        // The size falls back to 7 only when the argument is absent; one that cannot be read as a
        // number becomes 0.
        return new FocusTaskDot(title, request.args.value(QString::fromLatin1(TodoRoutes::argSize), 7).toInt(), request.host);
    });
    // The dashboard gives the way to its planner tab, whose lists view is the page; a host
    // without one gets the page of its own.
    NamedModules::add(QString::fromLatin1(TodoRoutes::homeCard), [](const NamedModules::Request &request) -> QWidget * {
        std::function<void()> open = request.onOpen;
        if (!open) {
            // The card keeps this callback and may run it later, so the host is held by QPointer,
            // which turns null when the host is destroyed instead of dangling.
            QPointer<QWidget> host(request.host);
            open = [host] { NamedRoutes::open(host, QString::fromLatin1(TodoRoutes::screen), {}, QStringLiteral("[Todo] ")); };
        }
        return new TodoHomeCard(std::move(open), request.host);
    });
}

} // namespace TodoUiInstall

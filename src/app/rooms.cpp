/*
 * Empties the registries, then installs the shell and the rooms in table order. One room's core
 * and ui both finish before the next room starts. The start values go to the shell alone; the
 * rooms' installers take no arguments.
 */
#include "app/rooms.h"

#include "features/ai/ai_install.h"
#include "features/ai/ui/ai_ui_install.h"
#include "features/card_editing/ui/card_editing_ui_install.h"
#include "features/cloud_files/cloud_files_install.h"
#include "features/cloud_files/ui/cloud_files_ui_install.h"
#include "features/decks/decks_install.h"
#include "features/decks/ui/decks_ui_install.h"
#include "features/library/library_install.h"
#include "features/library/ui/library_ui_install.h"
#include "features/notebooks/notebooks_install.h"
#include "features/notebooks/ui/notebooks_ui_install.h"
#include "features/pdf_editor/pdf_editor_install.h"
#include "features/pdf_editor/ui/pdf_editor_ui_install.h"
#include "features/productivity/focus/focus_install.h"
#include "features/productivity/focus/ui/focus_ui_install.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_install.h"
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_ui_install.h"
#include "features/productivity/planner/planner_install.h"
#include "features/productivity/planner/ui/planner_ui_install.h"
#include "features/productivity/reports/ui/reports_ui_install.h"
#include "features/productivity/review/review_install.h"
#include "features/productivity/review/ui/review_ui_install.h"
#include "features/productivity/todo/todo_install.h"
#include "features/productivity/todo/ui/todo_ui_install.h"
#include "features/progress/progress_install.h"
#include "features/progress/ui/progress_ui_install.h"
#include "features/settings/settings_install.h"
#include "features/settings/ui/settings_ui_install.h"
#include "features/study/study_install.h"
#include "features/study/ui/study_ui_install.h"
#include "features/text_actions/text_actions_install.h"
#include "features/text_actions/ui/text_actions_ui_install.h"
#include "screens/home_registry.h"
#include "services/account_data.h"
#include "services/outbox.h"
#include "services/rest_deadlines.h"
#include "services/sign_in/splash_router.h"
#include "services/wipe_steps.h"
#include "shell/ui/shell_ui_install.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"

namespace {

using Install = void (*)();

// Either pointer may be null and is then skipped. Card editing and reports, for example, have no
// core, so only their ui installer runs.
struct Room {
    Install core; // declarations (tavora_core); none when the room has none
    Install ui;   // pages, routes, home duties (tavora_ui); none when the room has none
};

// The app's order of building.
const Room kRooms[] = {
    {DecksInstall::install, DecksUiInstall::install},
    {StudyInstall::install, StudyUiInstall::install},
    {nullptr, CardEditingUiInstall::install},
    {AiInstall::install, AiUiInstall::install},
    {LibraryInstall::install, LibraryUiInstall::install},
    {CloudFilesInstall::install, CloudFilesUiInstall::install},
    {PdfEditorInstall::install, PdfEditorUiInstall::install},
    {NotebooksInstall::install, NotebooksUiInstall::install},
    {FocusInstall::install, FocusUiInstall::install},
    {TodoInstall::install, TodoUiInstall::install},
    {MenuBarPanelInstall::install, MenuBarPanelUiInstall::install},
    {PlannerInstall::install, PlannerUiInstall::install},
    {ReviewInstall::install, ReviewUiInstall::install},
    {nullptr, ReportsUiInstall::install},
    {ProgressInstall::install, ProgressUiInstall::install},
    {SettingsInstall::install, SettingsUiInstall::install},
    {TextActionsInstall::install, TextActionsUiInstall::install},
};

// Installers add to these registries, so entries left from an earlier round would mix with the new
// ones. A registry that a room starts to fill needs its reset here too, or installing again no
// longer starts afresh.
void resetRegistries()
{
    // This lets go of the state objects made so far, so no reference to one may be kept across
    // `installAll`.
    AppState::reset();
    WipeSteps::reset();
    AccountData::reset();
    RestDeadlines::reset();
    OutboxService::clearAfterReplay();
    // The empty value replaces the step set by an earlier installation.
    SplashSteps::setStandardMarkTodayAsActive({});
    NamedRoutes::reset();
    NamedModules::reset();
    HomeRegistry::reset();
}

} // namespace

namespace Rooms {

// Start-up calls this once the start values are read and before it builds the window, so the
// declarations are in place when the window first needs them.
void installAll(const StartValues &values)
{
    resetRegistries();
    // The shell stands outside the table because its core installer takes the start values, which
    // does not fit the `Install` signature.
    ShellInstall::install(values);
    ShellUiInstall::install();
    for (const Room &room : kRooms) {
        if (room.core)
            room.core();
        // Runs after the room's own core, so it can count on those declarations and on the rooms
        // above it, but not on later ones. Review's ui, for example, runs after both planner
        // installers and before progress has declared anything.
        if (room.ui)
            room.ui();
    }
}

} // namespace Rooms

#include "app/rooms.h"

#include "features/ai/ai_install.h"
#include "features/cloud_files/cloud_files_install.h"
#include "features/decks/decks_install.h"
#include "features/notebooks/notebooks_install.h"
#include "features/pdf_editor/pdf_editor_install.h"
#include "features/productivity/focus/focus_install.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_install.h"
#include "features/productivity/planner/planner_install.h"
#include "features/productivity/review/review_install.h"
#include "features/productivity/todo/todo_install.h"
#include "features/progress/progress_install.h"
#include "features/settings/settings_install.h"
#include "features/study/study_install.h"
#include "features/text_actions/text_actions_install.h"
#include "services/account_data.h"
#include "services/outbox.h"
#include "services/rest_deadlines.h"
#include "services/sign_in/splash_router.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace {

using Install = void (*)();

struct Room {
    Install core; // declarations (tavora_core)
};

// The app's order of building. Card editing declares nothing of its own yet.
const Room kRooms[] = {
    {DecksInstall::install},
    {StudyInstall::install},
    {AiInstall::install},
    {CloudFilesInstall::install},
    {PdfEditorInstall::install},
    {NotebooksInstall::install},
    {FocusInstall::install},
    {TodoInstall::install},
    {MenuBarPanelInstall::install},
    {PlannerInstall::install},
    {ReviewInstall::install},
    {ProgressInstall::install},
    {SettingsInstall::install},
    {TextActionsInstall::install},
};

void resetRegistries()
{
    AppState::reset();
    WipeSteps::reset();
    AccountData::reset();
    RestDeadlines::reset();
    OutboxService::clearAfterReplay();
    SplashSteps::setStandardMarkTodayAsActive({});
}

} // namespace

namespace Rooms {

void installAll(const StartValues &values)
{
    resetRegistries();
    ShellInstall::install(values);
    for (const Room &room : kRooms)
        room.core();
}

} // namespace Rooms

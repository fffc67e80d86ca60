/*
 * Fills the account wipe's hooks with coroutines that look up their state object when the hook
 * runs, not when it is installed. `install` can therefore run before any of these objects exists.
 */
#include "app/session_cleanup_wiring.h"

#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/video_player.h"
#include "features/notebooks/note.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/progress/activity_streak.h"
#include "services/session_cleanup.h"
#include "utils/app_state.h"

#include <QPixmapCache>

namespace {

// Runs `reset` on the state object T when it has been made.
template<typename T, typename Fn>
SessionCleanupService::Hook ifMade(Fn reset)
{
    // `reset` lives in the lambda object, not in the coroutine's frame, so the stored hook must
    // stay in place until its task has finished.
    return [reset]() -> QCoro::Task<> {
        // `find` gives null for an object that was never made, and the hook then ends without
        // doing anything.
        if (T *state = AppState::find<T>())
            co_await reset(*state);
    };
}

// Turns a plain `resetForLogout` into the task a hook needs. It never suspends, so the reference
// cannot go stale midway.
template<typename T>
QCoro::Task<> callReset(T &state)
{
    state.resetForLogout();
    co_return;
}

} // namespace

namespace SessionCleanupWiring {

void install()
{
    SessionCleanupService::Hooks &hooks = SessionCleanupService::hooks();
    hooks.stopAudioPlayer = ifMade<AudioPlayerProvider>([](AudioPlayerProvider &a) { return a.stop(); });
    hooks.stopVideoPlayer = ifMade<VideoPlayerProvider>([](VideoPlayerProvider &v) { return v.stop(); });
    hooks.resetCloudFiles = ifMade<CloudFilesProvider>(callReset<CloudFilesProvider>);
    hooks.resetNotes = ifMade<NoteProvider>(callReset<NoteProvider>);
    hooks.resetTodo = ifMade<TodoProvider>(callReset<TodoProvider>);
    // Returns a task of its own, which `callReset` would drop without awaiting.
    hooks.resetFocus = ifMade<FocusProvider>([](FocusProvider &f) { return f.resetForLogout(); });
    hooks.resetPlanner = ifMade<PlannerProvider>(callReset<PlannerProvider>);
    hooks.markTodayAsActive = [] { return ActivityStreakService::markTodayAsActive(); };
    hooks.clearToolkitImageCache = []() -> QCoro::Task<> {
        QPixmapCache::clear();
        co_return;
    };
}

} // namespace SessionCleanupWiring

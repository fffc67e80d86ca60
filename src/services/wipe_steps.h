#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "utils/app_state.h"

#include <functional>
#include <type_traits>

// The places of the two account wipes where rooms add steps of their own; the wipes call them
// in their fixed order around their own steps (the tables, the preferences, the folders).
// How a stage runs is the stage's: "started" steps begin and are never awaited, "awaited"
// ones run one after another and a failure is logged before the next, "in memory" ones are
// awaited and their failure is the wipe's.
enum class WipeStage {
    openWith,          // the logout's first step (awaited)
    stateObjects,      // the app-wide state objects that were made (started)
    afterStateObjects, // what follows them: label suggestions, the menu bar (started)
    textActions,       // started
    answerQueue,       // in memory
    dailyReminder,     // the logout only (awaited)
    notifications,     // the other scheduled alerts and reminders (awaited)
    cloudFiles,        // before the staged uploads go (awaited)
    imageCaches,       // awaited
    tempFiles,         // before the temporary folders go (in memory)
    todayActive,       // the account change's last step (awaited)
};

namespace WipeSteps {

using Step = std::function<QCoro::Task<>()>;

// Steps of one stage run by rank, lowest first, then in the order added. `name` is what the
// log calls the step.
void add(WipeStage stage, int rank, const QString &name, Step step);
// Swaps a step for another in its place (tests watch the steps this way).
bool replace(const QString &name, Step step);

// Runs the stage the way it runs; for a started stage, starts its steps.
QCoro::Task<> run(WipeStage stage);
// Starts every step of a stage without waiting; what each ends with is logged.
void start(WipeStage stage);

QStringList names(WipeStage stage);
void reset();

// A step that resets the state object T when it was made; nothing is made for it. `reset`
// takes the object and returns nothing or a task.
template<typename T, typename Fn>
Step ifMade(Fn reset)
{
    return [reset]() -> QCoro::Task<> {
        T *state = AppState::find<T>();
        if (!state)
            co_return;
        if constexpr (std::is_void_v<std::invoke_result_t<Fn, T &>>)
            reset(*state);
        else
            co_await reset(*state);
    };
}

} // namespace WipeSteps

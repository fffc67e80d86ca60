#include "services/wipe_steps.h"

#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/ranked_list.h"
#include "utils/reset_registry.h"

#include <map>

namespace {

const QString kTag = QStringLiteral("[SessionCleanup] ");

using Step = WipeSteps::Step;

enum class Mode { started, awaited, inMemory };

Mode modeOf(WipeStage stage)
{
    switch (stage) {
    case WipeStage::stateObjects:
    case WipeStage::afterStateObjects:
    case WipeStage::textActions:
        return Mode::started;
    case WipeStage::answerQueue:
    case WipeStage::tempFiles:
        return Mode::inMemory;
    default:
        return Mode::awaited;
    }
}

std::map<WipeStage, RankedList<Step>> &stages()
{
    static std::map<WipeStage, RankedList<Step>> s;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("WipeSteps"), [] { s.clear(); });
    return s;
}

// The step is held by the task it runs in: what its lambda captured lives as long as it runs.
QCoro::Task<> held(Step step)
{
    co_await step();
}

// Awaits a step; a failure is logged and the wipe goes on.
QCoro::Task<> guarded(Step step, QString name)
{
    try {
        co_await step();
    } catch (...) {
        Diag::line(kTag + name + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
    }
}

// Starts a step without waiting for it; whatever it ends with is logged.
void started(const Step &step, const QString &name)
{
    try {
        Detached::start(held(step), kTag + name + QStringLiteral(": "));
    } catch (...) {
        Diag::line(kTag + name + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

namespace WipeSteps {

void add(WipeStage stage, int rank, const QString &name, Step step)
{
    stages()[stage].add(rank, name, std::move(step));
}

bool replace(const QString &name, Step step)
{
    for (auto &[stage, list] : stages())
        if (list.replace(name, step))
            return true;
    return false;
}

QCoro::Task<> run(WipeStage stage)
{
    const Mode mode = modeOf(stage);
    if (mode == Mode::started) {
        start(stage);
        co_return;
    }
    // A copy: a step may add or replace steps while the wipe goes on.
    const std::vector<RankedList<Step>::Entry> steps = stages()[stage].entries();
    for (const auto &entry : steps) {
        if (mode == Mode::inMemory)
            co_await held(entry.value);
        else
            co_await guarded(entry.value, entry.name);
    }
}

void start(WipeStage stage)
{
    const std::vector<RankedList<Step>::Entry> steps = stages()[stage].entries();
    for (const auto &entry : steps)
        started(entry.value, entry.name);
}

QStringList names(WipeStage stage)
{
    return stages()[stage].names();
}

void reset()
{
    stages().clear();
}

} // namespace WipeSteps

#include "screens/home_registry.h"

#include "utils/ranked_list.h"
#include "utils/reset_registry.h"

#include <array>
#include <map>

namespace {

constexpr int kTabs = 7;

struct Registry {
    std::array<std::optional<HomeTabPage>, kTabs> tabs;
    std::map<HomeEvent, RankedList<HomeRegistry::Hook>> hooks;
    RankedList<HomeRegistry::SyncStep> syncSteps;
    HomeRegistry::SyncOverlay overlay;
    std::function<QWidget *()> topBarTimer;
    HomeRegistry::SharedFilesUpload sharedFilesUpload;
};

Registry &registry()
{
    static Registry r;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("HomeRegistry"), [] { r = Registry{}; });
    return r;
}

} // namespace

namespace HomeRegistry {

void setTab(int tab, HomeTabPage page)
{
    if (tab >= 0 && tab < kTabs)
        registry().tabs[tab] = std::move(page);
}

const HomeTabPage *tab(int tab)
{
    if (tab < 0 || tab >= kTabs || !registry().tabs[tab])
        return nullptr;
    return &*registry().tabs[tab];
}

void add(HomeEvent event, int rank, const QString &name, Hook hook)
{
    registry().hooks[event].add(rank, name, std::move(hook));
}

bool replace(HomeEvent event, const QString &name, Hook hook)
{
    return registry().hooks[event].replace(name, std::move(hook));
}

QStringList names(HomeEvent event)
{
    return registry().hooks[event].names();
}

void run(HomeEvent event, HomeHost &home)
{
    // A copy: a hook may add hooks, or close the screen.
    const auto hooks = registry().hooks[event].entries();
    for (const auto &entry : hooks)
        if (entry.value)
            entry.value(home);
}

void addSyncStep(int rank, const QString &name, SyncStep step)
{
    registry().syncSteps.add(rank, name, std::move(step));
}

QStringList syncStepNames()
{
    return registry().syncSteps.names();
}

std::vector<SyncStep> syncSteps()
{
    std::vector<SyncStep> out;
    for (const auto &entry : registry().syncSteps.entries())
        out.push_back(entry.value);
    return out;
}

void setSyncOverlay(SyncOverlay overlay)
{
    registry().overlay = std::move(overlay);
}

const SyncOverlay &syncOverlay()
{
    return registry().overlay;
}

void setSharedFilesUpload(SharedFilesUpload upload)
{
    registry().sharedFilesUpload = std::move(upload);
}

const SharedFilesUpload &sharedFilesUpload()
{
    return registry().sharedFilesUpload;
}

void setTopBarTimer(std::function<QWidget *()> make)
{
    registry().topBarTimer = std::move(make);
}

QWidget *makeTopBarTimer()
{
    return registry().topBarTimer ? registry().topBarTimer() : nullptr;
}

void reset()
{
    registry() = Registry{};
}

} // namespace HomeRegistry

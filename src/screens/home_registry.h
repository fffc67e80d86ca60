#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class HomeDeckView;

// What a room sees of the home screen.
class HomeHost
{
public:
    virtual QWidget *homeWidget() = 0;
    // Shows the tab as the bottom bar would (a revisit refreshes it).
    virtual void showTab(int tab) = 0;
    virtual bool isTabletLayout() const = 0;
    // The deck tab's tablet face, once the tablet layout has built it.
    virtual HomeDeckView *deckView() const = 0;
    // Shows the planner's todo lists when the home screen is the current route.
    virtual bool showTodosSection() = 0;
    // Where the tab's page will stand: a page made under it is styled once, not again when it
    // moves there. Null where the host has no such place.
    virtual QWidget *tabPlace(int tab) { return (void)tab, nullptr; }

protected:
    ~HomeHost() = default;
};

// The deck tab's tablet face: the deck panel with the open deck beside it. It is built the
// first time the tablet layout shows the tab and kept.
class HomeDeckView : public QWidget
{
public:
    using QWidget::QWidget;

    virtual QWidget *panel() const = 0;
    // The open deck's screen; null while no deck is open.
    virtual QWidget *detail() const = 0;
    virtual int detailGeneration() const = 0;
    // Marks the deck in the panel and opens it beside; none shows the empty view.
    virtual void selectDeck(std::optional<QJsonObject> deck) = 0;
    // The panel reloads and the open deck's screen is built afresh.
    virtual void renew() = 0;
};

// A home tab's page, given by the room that owns it.
struct HomeTabPage {
    // Built on the tab's first visit and kept.
    std::function<QWidget *(HomeHost &home)> make;
    // A later visit, at most once per throttle period; none refreshes nothing.
    std::function<void(HomeHost &home)> refresh;
    // The deck tab's tablet face, handed the deck picked so far.
    std::function<HomeDeckView *(HomeHost &home, std::optional<QJsonObject> selected)> makeTablet;
};

// When the home screen runs the rooms' hooks.
enum class HomeEvent {
    created,      // the screen is made, with its bars and first tab
    firstFrame,   // after its first frame, before the full sync
    resumed,      // the app came back to the foreground
    paused,       // the app went to the background
    todosSection, // the todo lists are asked for, before the planner tab shows
    filesShared,  // files were handed to the app, after the cloud tab shows, before their upload
    closing,      // the screen goes; everything of it still stands
};

// What the rooms give the home screen: its tab pages, the hooks of its events, the steps of
// its full sync with the overlay that shows it, and the focus timer chip of its top bar. The
// home screen includes this and nothing of the rooms.
namespace HomeRegistry {

using Hook = std::function<void(HomeHost &home)>;
using SyncProgress = std::function<void(const QString &text)>;
using SyncStep = std::function<QCoro::Task<>(SyncProgress progress)>;

struct SyncOverlay {
    std::function<void(QWidget *context, const QString &message)> show;
    std::function<void(const QString &message)> update;
    std::function<void()> hide;
    std::function<bool()> isShown;
};

void setTab(int tab, HomeTabPage page);
// None for a tab no room gave.
const HomeTabPage *tab(int tab);

// Hooks of one event run by rank, lowest first, then in the order added.
void add(HomeEvent event, int rank, const QString &name, Hook hook);
// Swaps a hook for another in its place (tests watch the hooks this way).
bool replace(HomeEvent event, const QString &name, Hook hook);
QStringList names(HomeEvent event);
void run(HomeEvent event, HomeHost &home);

// The full sync's steps, awaited one after another by rank.
void addSyncStep(int rank, const QString &name, SyncStep step);
QStringList syncStepNames();
std::vector<SyncStep> syncSteps();
void setSyncOverlay(SyncOverlay overlay);
const SyncOverlay &syncOverlay();

// Uploads files shared into the app to the cloud drive; a failure is raised to the home screen.
using SharedFilesUpload = std::function<QCoro::Task<>(QWidget *context, QStringList files)>;
void setSharedFilesUpload(SharedFilesUpload upload);
const SharedFilesUpload &sharedFilesUpload();

// The top bar's chip of the running focus timer; none leaves its place empty.
void setTopBarTimer(std::function<QWidget *()> make);
QWidget *makeTopBarTimer();

void reset();

} // namespace HomeRegistry

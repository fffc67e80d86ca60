/*
 * Assembles the main screen from empty tab slots, a top bar, a phone menu and a tablet rail, and
 * fills the slots through HomeRegistry. Tab changes from the menu, the rail, shared files and
 * other rooms meet in _updateIndex, which builds the page if needed, shows it, and refreshes it on
 * later visits. applyLayout swaps the phone and tablet parts and sets the geometry by hand. The
 * sync, session check and upload are detached coroutines; they hold the screen in a QPointer,
 * since it may be destroyed while they wait.
 */
#include "screens/home.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/single_instance.h"
#include "providers/connection.h"
#include "screens/home_backdrop.h"
#include "screens/home_registry.h"
#include "services/secure_storage.h"
#include "services/server_error_localizer.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/share_intake.h"
#include "services/toast.h"
#include "toolkit/drop_target.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/ecma_regex.h"
#include "utils/reset_registry.h"
#include "widgets/menu/modern_menu.h"
#include "widgets/menu/tablet_navigation_rail.h"
#include "widgets/menu/top_bar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStackedWidget>

namespace {

const QString kTag = QStringLiteral("[Home] ");
// Indexed by tab. Tabs 0 and 4 have no rail item and mark position 0; for the other tabs this is
// the inverse of the table below, so both must change together: tab 5 gives position 1, and
// position 1 gives tab 5.
constexpr std::array<int, HomeScreen::kTabCount> kRailPositionOfTab = {0, 3, 0, 2, 0, 1, 4};
constexpr std::array<int, TabletNavigationRail::kItemCount> kTabOfRailPosition = {2, 5, 3, 1, 6};

std::optional<QString> &lastSyncedToken()
{
    // Lives outside the screen, so a home screen built again under the same token does not sync
    // again.
    static std::optional<QString> token;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("HomeScreen full sync"), [] {
            token.reset();
        });
    return token;
}

} // namespace

std::optional<QString> HomeScreen::lastFullySyncedToken()
{
    return lastSyncedToken();
}

void HomeScreen::resetFullSyncGuard()
{
    lastSyncedToken().reset();
}

int HomeScreen::railPositionForTab(int tab)
{
    return tab >= 0 && tab < kTabCount ? kRailPositionOfTab[tab] : 0;
}

int HomeScreen::tabForRailPosition(int position)
{
    // A position outside the rail opens tab 2, the tab of position 0.
    return position >= 0 && position < TabletNavigationRail::kItemCount ? kTabOfRailPosition[position] : 2;
}

// Clamps the index to the existing tabs, so 9 becomes 6. The order of the body matters: the slots,
// top bar, rail and menu must exist before applyLayout and buildTab, which use them without null
// checks.
HomeScreen::HomeScreen(int initialIndex, QWidget *parent)
    : QWidget(parent)
    , m_currentIndex(qBound(0, initialIndex, kTabCount - 1))
    , m_page(new HomeBackdrop(this))
    , m_stack(new QStackedWidget(m_page))
    , m_topBar(nullptr)
    , m_menu(nullptr)
    , m_rail(nullptr)
    , m_deckSlot(nullptr)
{
    setObjectName(QStringLiteral("home"));
    // buildTab skips tabs that are not in this set, so the first tab is entered before it is
    // built.
    _visitedScreens.insert(m_currentIndex);

    // The connection monitor starts with the home screen's first build.
    ConnectionProvider &connection = AppState::get<ConnectionProvider>();
    connect(&connection, &ConnectionProvider::changed, this, &HomeScreen::onlineChanged);

    for (int tab = 0; tab < kTabCount; ++tab) {
        // One empty slot per tab makes the stack index equal the tab number before a page exists.
        // The slot's own stacked layout lets tab 3 hold two faces.
        auto *slot = new QWidget;
        auto *slotLayout = new QStackedLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(slot);
        if (tab == 3)
            m_deckSlot = slot;
    }

    m_topBar = new TopBar([this] { _showSettingsBottomSheet(); }, m_currentIndex == 2, m_page);
    if (QWidget *timer = HomeRegistry::makeTopBarTimer())
        m_topBar->setTimerChip(timer);
    m_rail = new TabletNavigationRail(
        railPositionForTab(m_currentIndex), [this](int position) { _updateIndex(tabForRailPosition(position)); },
        [this] { _showSettingsBottomSheet(); }, connection.isOnline(), m_page);
    m_menu = new ModernMenu(m_currentIndex, [this](int tab) { _updateIndex(tab); }, connection.isOnline(), this);
    m_menu->setBackdropSource(m_page);
    // Floating entries such as the mini video stay off the tab bar.
    OverlayHost::keepClear(m_menu);

    m_stack->setCurrentIndex(m_currentIndex);
    // Forced, because m_tablet starts as false: on a phone-sized window no change would be seen,
    // and the rail would not be hidden.
    applyLayout(true);
    buildTab(m_currentIndex);

    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &HomeScreen::onLifecycle);
    Detached::start(_checkTokenAndStatus(), kTag);
    HomeRegistry::run(HomeEvent::created, *this);

    connect(&ShareIntakeService::instance(), &ShareIntakeService::filesShared, this,
            [this](const QStringList &files) { Detached::start(_handleSharedFiles(files), kTag); });
    // Files dropped on the window are shared into the app the way a launch shares them.
    DropTarget::Callbacks drops;
    drops.onFiles = [](const QStringList &files) { ShareIntakeService::add(SingleInstance::acceptableFiles(files)); };
    new DropTarget(this, std::move(drops));

    PostFrame::afterNextPaint(this, [this] { postFrame(); });
}

HomeScreen::~HomeScreen()
{
    // Runs in the destructor's body, while the members are still intact for the hooks that receive
    // the screen.
    HomeRegistry::run(HomeEvent::closing, *this);
    const HomeRegistry::SyncOverlay &overlay = HomeRegistry::syncOverlay();
    // A sync still waiting when the screen closes would otherwise leave its overlay up until its
    // next step ends.
    if (overlay.isShown && overlay.isShown() && overlay.hide)
        overlay.hide();
}

// Tabs -----------------------------------------------------------------------------------------

QWidget *HomeScreen::makeTab(int tab)
{
    // The result is not null even without a page: buildTab takes null for "not built yet" and
    // would call the maker again on each visit.
    const HomeTabPage *page = HomeRegistry::tab(tab);
    QWidget *screen = page && page->make ? page->make(*this) : nullptr;
    // A tab no room gave stays empty.
    return screen ? screen : new QWidget;
}

QWidget *HomeScreen::tabPlace(int tab)
{
    return tab >= 0 && tab < kTabCount ? m_stack->widget(tab) : nullptr;
}

void HomeScreen::buildTab(int tab)
{
    if (tab < 0 || tab >= kTabCount || !_visitedScreens.contains(tab))
        return;
    auto *slot = qobject_cast<QStackedLayout *>(m_stack->widget(tab)->layout());
    if (tab != 3) {
        if (!m_tabs[tab]) {
            m_tabs[tab] = makeTab(tab);
            // The layout gives the page the slot as its parent, so the slot deletes it.
            slot->addWidget(m_tabs[tab]);
        }
        return;
    }
    // The deck tab has two faces; each is built the first time it is needed and kept.
    const HomeTabPage *page = HomeRegistry::tab(3);
    // A room without a tablet maker keeps the phone list on a tablet too.
    if (m_tablet && page && page->makeTablet) {
        if (!m_deckView) {
            m_deckView = page->makeTablet(*this, m_selectedDeck);
            slot->addWidget(m_deckView);
        }
        // Both faces stay in the slot once built, so the wanted one has to be brought to the front
        // explicitly.
        slot->setCurrentWidget(m_deckView);
        // Follows the face on show, so tabScreen(3) gives the visible one.
        m_tabs[3] = m_deckView;
    } else {
        if (!m_phoneDecks) {
            m_phoneDecks = makeTab(3);
            slot->addWidget(m_phoneDecks);
        }
        slot->setCurrentWidget(m_phoneDecks);
        m_tabs[3] = m_phoneDecks;
    }
}

QWidget *HomeScreen::tabScreen(int tab) const
{
    return tab >= 0 && tab < kTabCount ? m_tabs[tab] : nullptr;
}

void HomeScreen::_updateIndex(int tab)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    // Takes the keyboard away from an input in the tab being left.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Read before the insert below, which would make each visit look like a repeated one.
    const bool visited = _visitedScreens.contains(tab);
    m_currentIndex = tab;
    _visitedScreens.insert(tab);
    buildTab(tab);
    m_stack->setCurrentIndex(tab);
    updateChrome();
    // A first visit has just built its page, so only the time is noted. The tab the screen opened
    // with has no time noted, so the first return to it refreshes at once.
    if (!visited)
        m_lastRefresh.insert(tab, Clock::instance().now());
    else
        _maybeRefreshTab(tab);
}

void HomeScreen::_maybeRefreshTab(int tab)
{
    const QDateTime now = Clock::instance().now();
    const auto last = m_lastRefresh.constFind(tab);
    // Milliseconds are turned into microseconds for the limit: 9,999 ms gives 9,999,000 and is
    // throttled, 10,000 ms gives 10,000,000 and refreshes.
    if (last != m_lastRefresh.constEnd() && last->msecsTo(now) * 1000 < kRefreshThrottleUs) {
        Diag::line(QStringLiteral("[TabRefresh] tab=%1 throttled").arg(tab));
        return;
    }
    m_lastRefresh.insert(tab, now);
    Diag::line(QStringLiteral("[TabRefresh] tab=%1 fired").arg(tab));
    if (const HomeTabPage *page = HomeRegistry::tab(tab); page && page->refresh)
        page->refresh(*this);
}

bool HomeScreen::_showTodosSection()
{
    // With another route on top nothing is touched, and false tells the caller that the section
    // was not shown.
    const Route *route = Route::of(this);
    if (!route || !route->isCurrent())
        return false;
    HomeRegistry::run(HomeEvent::todosSection, *this);
    _updateIndex(6);
    return true;
}

void HomeScreen::_showSettingsBottomSheet()
{
    NamedRoutes::open(this, QStringLiteral("settings_sheet"), {}, QStringLiteral("[Settings] "));
}

// Tablet deck view ---------------------------------------------------------------------------

void HomeScreen::selectDeck(std::optional<QJsonObject> deck)
{
    // Once the view exists it owns the selection; a deck picked earlier waits in m_selectedDeck
    // and is handed over when buildTab makes the view.
    if (m_deckView)
        m_deckView->selectDeck(std::move(deck));
    else
        m_selectedDeck = std::move(deck);
}

QWidget *HomeScreen::deckPanel() const
{
    return m_deckView ? m_deckView->panel() : nullptr;
}

QWidget *HomeScreen::deckDetail() const
{
    return m_deckView ? m_deckView->detail() : nullptr;
}

int HomeScreen::detailGeneration() const
{
    return m_deckView ? m_deckView->detailGeneration() : 0;
}

// Layout -------------------------------------------------------------------------------------

void HomeScreen::applyLayout(bool force)
{
    // A widget without any area is judged as 390 by 844.
    const bool tablet = DeviceHelper::isTablet(QSizeF(size()).isEmpty() ? QSizeF(390, 844) : QSizeF(size()));
    const bool changed = tablet != m_tablet;
    m_tablet = tablet;
    if (changed || force) {
        m_rail->setVisible(m_tablet);
        m_menu->setVisible(!m_tablet);
        // The rail carries its own settings entry, so on a tablet the top bar gets an empty
        // callback.
        m_topBar->setOnSettingsTap(m_tablet ? std::function<void()>() : [this] { _showSettingsBottomSheet(); });
        // Swaps the faces of the deck tab, but does not build the tab for a user who has not
        // opened it.
        if (_visitedScreens.contains(3))
            buildTab(3);
        updateChrome();
    }
    const int w = width();
    const int h = height();
    // The geometry is set on each call, also when the layout kind stays the same, because each
    // resize comes through here.
    m_page->setGeometry(0, 0, w, h);
    const int left = m_tablet ? TabletNavigationRail::kWidth : 0;
    m_rail->setGeometry(0, 0, TabletNavigationRail::kWidth, h);
    const int barHeight = m_topBar->sizeHint().height();
    m_topBar->setGeometry(left, 0, w - left, barHeight);
    // The stack reaches the bottom edge and the phone menu floats over it. A window lower than the
    // top bar gives height 0, not a negative one.
    m_stack->setGeometry(left, barHeight, w - left, qMax(0, h - barHeight));
    m_menu->setGeometry(0, h - ModernMenu::kHeight, w, ModernMenu::kHeight);
    // The menu is a sibling of m_page, so raising it keeps it above all the page holds.
    m_menu->raise();
}

void HomeScreen::updateChrome()
{
    m_menu->setCurrentIndex(m_currentIndex);
    m_rail->setSelectedPosition(railPositionForTab(m_currentIndex));
    m_topBar->setIsDashboardTab(m_currentIndex == 2);
    m_menu->update();
}

void HomeScreen::onlineChanged()
{
    const bool online = AppState::get<ConnectionProvider>().isOnline();
    m_menu->setIsOnline(online);
    m_rail->setIsOnline(online);
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout(false);
}

void HomeScreen::mousePressEvent(QMouseEvent *event)
{
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// After the first frame ----------------------------------------------------------------------

void HomeScreen::postFrame()
{
    HomeRegistry::run(HomeEvent::firstFrame, *this);
    const QString token = Session::token().value_or(QString());
    // An unset guard differs from any token, even the empty one used when there is no session, so
    // a fresh process starts a sync.
    if (lastSyncedToken() != token)
        Detached::start(_runFullSync(), kTag);
}

QCoro::Task<> HomeScreen::_runFullSync()
{
    QPointer<HomeScreen> self(this);
    // Taken at the start and recorded at the end: if the session's token changes during the sync,
    // the guard holds the old one and the next home screen syncs again.
    const QString token = Session::token().value_or(QString());
    // A copy, so hide can still be called after the screen is gone.
    const HomeRegistry::SyncOverlay overlay = HomeRegistry::syncOverlay();
    auto hide = [overlay] {
        if (overlay.hide)
            overlay.hide();
    };
    if (overlay.show)
        overlay.show(this, CurrentTexts::of(self).syncInProgress());

    static const QRegularExpression counter = EcmaRegex::compile(u"(\\d+)/(\\d+)");
    HomeRegistry::SyncProgress progress = [self, update = overlay.update](const QString &text) {
        // A text holding "3/12" shows the counting message with "3/12"; a text without such a pair
        // shows the general one.
        const QRegularExpressionMatch m = counter.match(text);
        const AppLocalizations &t = CurrentTexts::of(self);
        if (update)
            update(m.hasMatch() ? t.cloudSyncingCount(m.captured(0)) : t.syncInProgress());
    };

    // A copy held by this task: the steps' captures live as long as they run.
    const std::vector<HomeRegistry::SyncStep> steps = HomeRegistry::syncSteps();
    bool completed = false;
    try {
        // No step writes the server's data into another account's local data.
        co_await SessionCleanupService::ensureLocalDataOwner(self);
        const bool owner = co_await SessionCleanupService::isLocalDataOwner();
        if (!owner) {
            Diag::line(kTag + QStringLiteral("full sync skipped: the local data is not this account's"));
            hide();
            if (self)
                Q_EMIT self->fullSyncEnded(false);
            co_return;
        }
        for (size_t i = 0; i < steps.size(); ++i) {
            co_await steps[i](progress);
            // With three steps the screen is checked after the first and second. Once the last has
            // run the sync is complete, so the token is recorded even if the screen has gone.
            if (i + 1 < steps.size() && !self) {
                hide();
                co_return;
            }
        }
        // Reached only when no step threw, so a failed sync leaves the guard as it was and a later
        // home screen tries again.
        lastSyncedToken() = token;
        completed = true;
    } catch (...) {
        hide();
        if (self)
            Q_EMIT self->fullSyncEnded(false);
        // Rethrown after the overlay is down, so the failure still reaches whoever runs the task.
        throw;
    }
    hide();
    if (self)
        Q_EMIT self->fullSyncEnded(completed);
}

// Session ------------------------------------------------------------------------------------

QCoro::Task<> HomeScreen::_checkTokenAndStatus()
{
    QPointer<HomeScreen> self(this);
    co_await _checkToken();
    if (self)
        Q_EMIT self->sessionChecked();
}

QCoro::Task<> HomeScreen::_checkToken()
{
    QPointer<HomeScreen> self(this);
    // Secure storage is asked only when the session has no token. Local data is wiped only when
    // both come back empty.
    QString token = Session::token().value_or(QString());
    if (token.isEmpty())
        token = (co_await SecureStorageService::getToken()).value_or(QString());
    if (token.isEmpty() && self)
        co_await self->_clearLocalDataAndLogout();
}

QCoro::Task<> HomeScreen::_clearLocalDataAndLogout()
{
    QPointer<HomeScreen> self(this);
    co_await SessionCleanupService::wipe(this);
    // The wipe may outlast the screen, and sign-in is opened from the screen's own navigator.
    if (self)
        self->openSignIn();
}

// Sign-in replaces the whole stack.
void HomeScreen::openSignIn()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // Made only after a navigator is found, so no route is created that nobody takes.
    Route *login = NamedRoutes::make(QStringLiteral("login"), this);
    if (!login)
        return;
    Diag::line(kTag + QStringLiteral("no stored session, back to sign-in"));
    // The predicate accepts no route, so the removal does not stop at any of them.
    Detached::start(nav->pushAndRemoveUntil(login, [](const Route *) { return false; }), kTag);
}

// Lifecycle ----------------------------------------------------------------------------------

void HomeScreen::onLifecycle(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed)
        HomeRegistry::run(HomeEvent::resumed, *this);
    else if (state == AppLifecycleState::paused)
        HomeRegistry::run(HomeEvent::paused, *this);
}

QCoro::Task<> HomeScreen::_handleSharedFiles(QStringList files)
{
    if (files.isEmpty())
        co_return;
    QPointer<HomeScreen> self(this);
    // Tab 1 is built and shown before the hooks run and the upload starts.
    _updateIndex(1);
    HomeRegistry::run(HomeEvent::filesShared, *this);
    // Held in the coroutine's frame, so the callable lives as long as the upload it started.
    const HomeRegistry::SharedFilesUpload upload = HomeRegistry::sharedFilesUpload();
    bool succeeded = false;
    try {
        if (upload)
            co_await upload(this, files);
        succeeded = true;
    } catch (...) {
        // The failure is reported here and not rethrown, so uploadEnded below also runs after a
        // failed upload.
        const std::exception_ptr failure = std::current_exception();
        Diag::line(kTag + QStringLiteral("shared files upload failed: ") + Detached::describe(failure));
        if (self)
            ToastService::showError(self, localizeServerError(AppLocalizations::of(self), failure, files.size()), 5000);
    }
    // The user's own files stay; only the intake's copies go, after a good upload.
    ShareIntakeService::uploadEnded(files, succeeded);
}

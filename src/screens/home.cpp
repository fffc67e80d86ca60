#include "screens/home.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/ui/my_cloud_widget.h"
#include "features/decks/ui/field_box.h"
#include "features/decks/ui/home_main_widget.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/decks/ui/tablet_box_list_panel.h"
#include "features/library/ui/library_widget.h"
#include "features/notebooks/note.h"
#include "features/notebooks/note_service.h"
#include "features/notebooks/ui/notebooks_main.h"
#include "features/productivity/focus/focus_alerts_macos.h"
#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/planner/local_digits.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/reports/ui/reports_nav.h"
#include "features/productivity/reports/ui/reports_screen.h"
#include "features/productivity/review/review_reminder.h"
#include "features/productivity/review/ui/review_screen.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/progress/activity_streak.h"
#include "features/progress/ui/dashboard_widget.h"
#include "features/settings/ui/settings_bottom_sheet.h"
#include "features/settings/ui/settings_widget.h"
#include "features/text_actions/text_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "providers/connection.h"
#include "providers/locale.h"
#include "screens/login.h"
#include "services/box_sync.h"
#include "services/open_with.h"
#include "services/reengagement_notification.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "services/share_intake.h"
#include "services/test_sync.h"
#include "services/version_check.h"
#include "toolkit/app_state.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/ecma_regex.h"
#include "utils/refresh_ticks.h"
#include "utils/reset_registry.h"
#include "widgets/menu/menu_look.h"
#include "widgets/menu/modern_menu.h"
#include "widgets/menu/tablet_navigation_rail.h"
#include "widgets/menu/top_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStackedWidget>

namespace {

const QString kTag = QStringLiteral("[Home] ");
constexpr std::array<int, HomeScreen::kTabCount> kRailPositionOfTab = {0, 3, 0, 2, 0, 1, 4};
constexpr std::array<int, TabletNavigationRail::kItemCount> kTabOfRailPosition = {2, 5, 3, 1, 6};

std::optional<QString> &lastSyncedToken()
{
    static std::optional<QString> token;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("HomeScreen full sync"), [] {
            token.reset();
        });
    return token;
}

// The catalogue for work that outlives its screen (a sync step ending after the home went).
const AppLocalizations &textsFor(const QPointer<HomeScreen> &home)
{
    if (home)
        return MenuStyle::texts(home);
    if (LocalizationScope *root = LocalizationScope::root())
        return root->localizations();
    return MenuStyle::texts(nullptr);
}

QCoro::Task<int> plannerWeekStart(QPointer<PlannerProvider> planner, QString languageCode, int firstDayOfWeek)
{
    if (!planner)
        co_return firstDayOfWeek;
    co_await planner->ensureLoaded();
    if (!planner)
        co_return firstDayOfWeek;
    co_return planner->settingsFor(languageCode, firstDayOfWeek).weekStart;
}

} // namespace

// The themed background the tabs and the bars lie on; the bar's glass blurs it.
class HomeBackdrop : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QString theme = MenuStyle::currentThemeName();
        if (theme == QLatin1String("papercraft")) {
            p.fillRect(rect(), QColor(0xFFF5F5F5));
        } else if (theme == QLatin1String("anime") || theme == QLatin1String("fantasy")) {
            // The themes' backdrop pictures are not bundled; their darkening colour stands alone.
            p.fillRect(rect(), QColor(0xFF001238));
        } else {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(0xFF00123E));
            g.setColorAt(1, QColor(0xFF011A53));
            p.fillRect(rect(), g);
        }
    }
};

namespace {

// The tablet deck view's right pane while no deck is picked.
class EmptyDeckDetail : public QWidget
{
public:
    explicit EmptyDeckDetail(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        Appearance::follow(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = MenuStyle::lookOf(MenuStyle::currentThemeName()) == MenuLook::papercraft;
        const QColor base = paper ? MenuStyle::brown : QColor(Qt::white);
        const QString text = MenuStyle::texts(this).tabletSelectBoxToStart();
        QFont f = font();
        f.setPixelSize(16);
        const qreal textHeight = QFontMetricsF(f).height();
        const qreal top = height() / 2.0 - (64 + 16 + textHeight) / 2;
        Icons::paint(p, QRectF(width() / 2.0 - 32, top, 64, 64), QStringLiteral("round/touch_app"),
                     MenuStyle::withOpacity(base, paper ? 0.3 : 0.2));
        p.setFont(f);
        p.setPen(MenuStyle::withOpacity(base, paper ? 0.5 : 0.4));
        p.drawText(QRectF(16, top + 64 + 16, width() - 32, textHeight), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
};

} // namespace

HomeDuties HomeDuties::standard()
{
    HomeDuties d;
    d.reengagementDialog = [](QWidget *home) {
        Detached::start(ReengagementNotification::checkAndShowReengagementDialog(home), kTag);
    };
    d.openWithReady = [] { OpenWithService::notifyReady(); };
    d.shareIntakeDrain = [] { ShareIntakeService::_drain(); };
    d.plannerLoad = [] { Detached::start(AppState::get<PlannerProvider>().ensureLoaded(), kTag); };
    d.cloudFilesInitialize = [] { Detached::start(AppState::get<CloudFilesProvider>().initialize(), kTag); };
    d.testSyncDrain = [] { Detached::start(TestSyncService::instance().drain(), kTag); };
    d.menuBarAttach = [] {
        FocusProvider &focus = AppState::get<FocusProvider>();
        LocaleProvider &locale = AppState::get<LocaleProvider>();
        TodoProvider &todo = AppState::get<TodoProvider>();
        MenuBarPanelBinder::attach(focus, locale, todo);
    };
    d.textActionsOpenPending = [] { TextActionsService::_openPending(); };
    d.versionCheck = [](QWidget *home) { Detached::start(VersionCheckService::checkVersion(home), kTag); };
    d.openSignIn = [](QWidget *home) {
        Navigator *nav = Navigator::of(home);
        if (!nav)
            return;
        Diag::line(kTag + QStringLiteral("no stored session, back to sign-in"));
        Detached::start(nav->pushAndRemoveUntil(new PageRoute(new LoginScreen, QStringLiteral("login")),
                                                [](const Route *) { return false; }),
                        kTag);
    };
    return d;
}

HomeDuties &HomeScreen::duties()
{
    static HomeDuties d = HomeDuties::standard();
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("HomeScreen duties"), [] {
            d = HomeDuties::standard();
        });
    return d;
}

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
    return position >= 0 && position < TabletNavigationRail::kItemCount ? kTabOfRailPosition[position] : 2;
}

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
    _visitedScreens.insert(m_currentIndex);

    // The connection monitor starts with the home screen's first build.
    ConnectionProvider &connection = AppState::get<ConnectionProvider>();
    connect(&connection, &ConnectionProvider::changed, this, &HomeScreen::onlineChanged);

    for (int tab = 0; tab < kTabCount; ++tab) {
        auto *slot = new QWidget;
        auto *slotLayout = new QStackedLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(slot);
        if (tab == 3)
            m_deckSlot = slot;
    }

    m_topBar = new TopBar([this] { _showSettingsBottomSheet(); }, m_currentIndex == 2, m_page);
    m_rail = new TabletNavigationRail(
        railPositionForTab(m_currentIndex), [this](int position) { _updateIndex(tabForRailPosition(position)); },
        [this] { _showSettingsBottomSheet(); }, connection.isOnline(), m_page);
    m_menu = new ModernMenu(m_currentIndex, [this](int tab) { _updateIndex(tab); }, connection.isOnline(), this);
    m_menu->setBackdropSource(m_page);

    m_stack->setCurrentIndex(m_currentIndex);
    applyLayout(true);
    buildTab(m_currentIndex);

    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, &HomeScreen::onLifecycle);
    Detached::start(_checkTokenAndStatus(), kTag);
    Detached::start(_syncStreakData(), kTag);
    Detached::start(ReengagementNotification::updateLastAppOpenTime(), kTag);

    QPointer<HomeScreen> self(this);
    ShareIntakeService::setHandler([self](const QStringList &files) {
        if (self)
            Detached::start(self->_handleSharedFiles(files), kTag);
    });
    MenuBarPanelBinder::setTodoSectionOpener(this, [self] { return self && self->_showTodosSection(); });
    if (!ReportsNav::hasRouteBuilder())
        ReportsNav::setRouteBuilder([] { return new PageRoute(new ReportsScreen, QStringLiteral("reports")); });

    PostFrame::afterNextPaint(this, [this] { postFrame(); });
}

HomeScreen::~HomeScreen()
{
    if (m_reviewReminder) {
        if (m_planner)
            disconnect(m_planner, nullptr, m_reviewReminder, nullptr);
        m_reviewReminder->dispose();
        if (ReviewReminder::current() == m_reviewReminder)
            ReviewReminder::setCurrent(nullptr);
    }
    ShareIntakeService::clearHandler();
    MenuBarPanelBinder::clearTodoSectionOpener(this);
    if (SyncOverlayService::isShown())
        SyncOverlayService::hide();
}

// Tabs -----------------------------------------------------------------------------------------

QWidget *HomeScreen::makeTab(int tab)
{
    switch (tab) {
    case 0:
        return new LibraryWidget;
    case 1:
        return new MyCloudWidget;
    case 2:
        return new DashboardWidget([this] { _updateIndex(3); }, [this] { _updateIndex(5); }, [this] { _updateIndex(1); },
                                   [this] { _updateIndex(6); });
    case 3:
        return new HomeMainWidget([this] { _updateIndex(0); });
    case 4:
        return new SettingsWidget;
    case 5:
        return new NotebooksMain;
    case 6:
        return new PlannerScreen;
    }
    return nullptr;
}

void HomeScreen::buildTab(int tab)
{
    if (tab < 0 || tab >= kTabCount || !_visitedScreens.contains(tab))
        return;
    auto *slot = qobject_cast<QStackedLayout *>(m_stack->widget(tab)->layout());
    if (tab != 3) {
        if (!m_tabs[tab]) {
            m_tabs[tab] = makeTab(tab);
            slot->addWidget(m_tabs[tab]);
        }
        return;
    }
    // The deck tab has two faces; each is built the first time it is needed and kept.
    if (m_tablet) {
        if (!m_tabletDecks) {
            m_tabletDecks = new QWidget;
            auto *row = new QHBoxLayout(m_tabletDecks);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            m_deckPanel = new TabletBoxListPanel(
                m_selectedDeck, [this](std::optional<QJsonObject> deck) { selectDeck(std::move(deck)); },
                [this] { refreshDeckPanel(); },
                [this](QJsonObject deck) {
                    selectDeck(deck);
                    ++m_detailGeneration;
                    showDeckDetail();
                });
            row->addWidget(m_deckPanel);
            m_detailPane = new QWidget;
            auto *detailLayout = new QStackedLayout(m_detailPane);
            detailLayout->setContentsMargins(0, 0, 0, 0);
            detailLayout->addWidget(new EmptyDeckDetail);
            row->addWidget(m_detailPane, 1);
            slot->addWidget(m_tabletDecks);
            showDeckDetail();
        }
        slot->setCurrentWidget(m_tabletDecks);
        m_tabs[3] = m_tabletDecks;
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
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    const bool visited = _visitedScreens.contains(tab);
    m_currentIndex = tab;
    _visitedScreens.insert(tab);
    buildTab(tab);
    m_stack->setCurrentIndex(tab);
    updateChrome();
    if (!visited)
        m_lastRefresh.insert(tab, Clock::instance().now());
    else
        _maybeRefreshTab(tab);
}

void HomeScreen::_maybeRefreshTab(int tab)
{
    const QDateTime now = Clock::instance().now();
    const auto last = m_lastRefresh.constFind(tab);
    if (last != m_lastRefresh.constEnd() && last->msecsTo(now) * 1000 < kRefreshThrottleUs) {
        Diag::line(QStringLiteral("[TabRefresh] tab=%1 throttled").arg(tab));
        return;
    }
    m_lastRefresh.insert(tab, now);
    Diag::line(QStringLiteral("[TabRefresh] tab=%1 fired").arg(tab));
    switch (tab) {
    case 1:
        Detached::start(AppState::get<CloudFilesProvider>().refreshAll(), QStringLiteral("[TabRefresh] "));
        break;
    case 2:
        RefreshTicks::dashboard().add();
        break;
    case 3:
        RefreshTicks::homeMain().add();
        if (m_tablet && m_deckPanel) {
            m_deckPanel->refresh();
            ++m_detailGeneration;
            showDeckDetail();
        }
        break;
    case 5:
        Detached::start(AppState::get<NoteProvider>().refreshAll(), QStringLiteral("[TabRefresh] "));
        break;
    default:
        break;
    }
}

bool HomeScreen::_showTodosSection()
{
    const Route *route = Route::of(this);
    if (!route || !route->isCurrent())
        return false;
    AppState::get<PlannerProvider>().requestLists();
    _updateIndex(6);
    return true;
}

void HomeScreen::_showSettingsBottomSheet()
{
    showSettingsBottomSheet(this);
}

// Tablet deck view ---------------------------------------------------------------------------

void HomeScreen::selectDeck(std::optional<QJsonObject> deck)
{
    m_selectedDeck = std::move(deck);
    if (m_deckPanel)
        m_deckPanel->setSelected(m_selectedDeck);
    showDeckDetail();
}

void HomeScreen::refreshDeckPanel()
{
    if (m_deckPanel)
        m_deckPanel->refresh();
}

void HomeScreen::showDeckDetail()
{
    if (!m_detailPane)
        return;
    auto *pane = qobject_cast<QStackedLayout *>(m_detailPane->layout());
    const QString identity = m_selectedDeck
        ? m_selectedDeck->value(QStringLiteral("box_ugid")).toString() + QLatin1Char('_') + QString::number(m_detailGeneration)
        : QString();
    if (m_detail && m_detail->objectName() == identity)
        return;
    if (m_detail) {
        pane->removeWidget(m_detail);
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (!m_selectedDeck) {
        pane->setCurrentIndex(0);
        return;
    }
    // A new identity builds the deck's screen afresh.
    m_detail = new FieldBox(
        *m_selectedDeck, [this] { refreshDeckPanel(); },
        [this] {
            selectDeck(std::nullopt);
            refreshDeckPanel();
        });
    m_detail->setObjectName(identity);
    pane->addWidget(m_detail);
    pane->setCurrentWidget(m_detail);
}

// Layout -------------------------------------------------------------------------------------

void HomeScreen::applyLayout(bool force)
{
    const bool tablet = DeviceHelper::isTablet(QSizeF(size()).isEmpty() ? QSizeF(390, 844) : QSizeF(size()));
    const bool changed = tablet != m_tablet;
    m_tablet = tablet;
    if (changed || force) {
        m_rail->setVisible(m_tablet);
        m_menu->setVisible(!m_tablet);
        m_topBar->setOnSettingsTap(m_tablet ? std::function<void()>() : [this] { _showSettingsBottomSheet(); });
        if (_visitedScreens.contains(3))
            buildTab(3);
        updateChrome();
    }
    const int w = width();
    const int h = height();
    m_page->setGeometry(0, 0, w, h);
    const int left = m_tablet ? TabletNavigationRail::kWidth : 0;
    m_rail->setGeometry(0, 0, TabletNavigationRail::kWidth, h);
    const int barHeight = m_topBar->sizeHint().height();
    m_topBar->setGeometry(left, 0, w - left, barHeight);
    m_stack->setGeometry(left, barHeight, w - left, qMax(0, h - barHeight));
    m_menu->setGeometry(0, h - ModernMenu::kHeight, w, ModernMenu::kHeight);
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
    const HomeDuties &d = duties();
    if (d.reengagementDialog)
        d.reengagementDialog(this);
    if (d.openWithReady)
        d.openWithReady();
    if (d.shareIntakeDrain)
        d.shareIntakeDrain();
    if (d.plannerLoad)
        d.plannerLoad();
    _startReviewReminder();
    Diag::line(QStringLiteral("[Home] CloudFilesProvider.initialize() starting"));
    if (d.cloudFilesInitialize)
        d.cloudFilesInitialize();
    if (d.testSyncDrain)
        d.testSyncDrain();
    if (d.menuBarAttach)
        d.menuBarAttach();
    if (d.textActionsOpenPending)
        d.textActionsOpenPending();
    if (d.versionCheck)
        d.versionCheck(this);
    const QString token = Session::token().value_or(QString());
    if (lastSyncedToken() != token)
        Detached::start(_runFullSync(), kTag);
}

QCoro::Task<> HomeScreen::_runFullSync()
{
    QPointer<HomeScreen> self(this);
    const QString token = Session::token().value_or(QString());
    SyncOverlayService::show(this, textsFor(self).syncInProgress());

    static const QRegularExpression counter = EcmaRegex::compile(u"(\\d+)/(\\d+)");
    auto progress = [self](const QString &text) {
        const QRegularExpressionMatch m = counter.match(text);
        const AppLocalizations &t = textsFor(self);
        SyncOverlayService::update(m.hasMatch() ? t.cloudSyncingCount(m.captured(0)) : t.syncInProgress());
    };
    auto gone = [&self] {
        if (self)
            return false;
        SyncOverlayService::hide();
        return true;
    };

    bool completed = false;
    try {
        co_await BoxSyncService::syncAll(progress);
        if (gone())
            co_return;
        RefreshTicks::dashboard().add();
        co_await NoteService::syncNotes();
        if (gone())
            co_return;
        co_await NoteService::syncAllContent(progress);
        if (gone())
            co_return;
        co_await FileFolderService::getFolders();
        if (gone())
            co_return;
        co_await FileFolderService::syncAllFiles(progress);
        if (gone())
            co_return;
        co_await CloudFileCacheService::syncAll(progress);
        lastSyncedToken() = token;
        completed = true;
    } catch (...) {
        SyncOverlayService::hide();
        if (self)
            Q_EMIT self->fullSyncEnded(false);
        throw;
    }
    SyncOverlayService::hide();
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
    if (self && duties().openSignIn)
        duties().openSignIn(self);
}

// Weekly review ------------------------------------------------------------------------------

void HomeScreen::_startReviewReminder()
{
    if (m_reviewReminder)
        return;
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    LocaleProvider &locale = AppState::get<LocaleProvider>();
    const int firstDay = int(QLocale(locale.languageCode()).firstDayOfWeek());
    FocusProvider &focus = AppState::get<FocusProvider>();
    QPointer<HomeScreen> self(this);
    QPointer<PlannerProvider> plannerRef(&planner);
    auto texts = [self]() -> std::optional<ReviewNotificationTexts> {
        if (!self)
            return std::nullopt;
        const AppLocalizations &t = textsFor(self);
        ReviewNotificationTexts out;
        out.title = t.reviewNotifyTitle();
        out.body = [self](int focusSeconds) {
            const AppLocalizations &l10n = textsFor(self);
            return l10n.reviewNotifyBody(localDigits(formatFocusDuration(l10n, focusSeconds),
                                                     LocaleProvider::currentLanguageCode()));
        };
        return out;
    };
    m_planner = &planner;
    m_reviewReminder = new ReviewReminder(
        focus, texts,
        [plannerRef, firstDay, code = locale.languageCode()] { return plannerWeekStart(plannerRef, code, firstDay); },
        this);
    ReviewReminder::setCurrent(m_reviewReminder);
    connect(&planner, &PlannerProvider::changed, m_reviewReminder, &ReviewReminder::poke);
    m_reviewReminder->start();
    Detached::start(_takeReviewTap(), kTag);
    ClockUtil::singleShot(2000, this, [this] { Detached::start(_takeReviewTap(), kTag); });
}

QCoro::Task<> HomeScreen::_takeReviewTap()
{
    QPointer<HomeScreen> self(this);
    FocusAlerts alerts(QStringLiteral("tavora_notification_channel"));
    const std::optional<QString> tapped = co_await alerts.takeTap();
    if (!tapped || !self)
        co_return;
    const std::optional<QDate> week = reviewWeekOfAlert(*tapped);
    if (!week || self->m_reviewOpen || Session::token().value_or(QString()).isEmpty())
        co_return;
    Navigator *nav = Navigator::of(self);
    if (!nav)
        co_return;
    self->m_reviewOpen = true;
    try {
        co_await nav->push(ReviewScreen::route(*week));
    } catch (...) {
        if (self)
            self->m_reviewOpen = false;
        throw;
    }
    if (self)
        self->m_reviewOpen = false;
}

// Lifecycle and streak -----------------------------------------------------------------------

void HomeScreen::onLifecycle(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed) {
        Detached::start(_takeReviewTap(), kTag);
        if (m_reviewReminder)
            m_reviewReminder->poke();
        Detached::start(_markActiveAndSyncStreak(), kTag);
        Detached::start(ReengagementNotification::updateLastAppOpenTime(), kTag);
    } else if (state == AppLifecycleState::paused) {
        Detached::start(ReengagementNotification::scheduleReengagementNotifications(), kTag);
    }
}

QCoro::Task<> HomeScreen::_markActiveAndSyncStreak()
{
    QPointer<HomeScreen> self(this);
    try {
        co_await ActivityStreakService::markTodayAsActive();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("today not marked active: ") + Detached::describe(std::current_exception()));
    }
    if (self)
        co_await self->_syncStreakData();
}

QCoro::Task<> HomeScreen::_syncStreakData()
{
    try {
        if (ActivityStreakService::needsSync())
            co_await ActivityStreakService::fullSync();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("streak not synced: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<> HomeScreen::_handleSharedFiles(QStringList files)
{
    if (files.isEmpty())
        co_return;
    _updateIndex(1);
    co_await AppState::get<CloudFilesProvider>().initialize();
}

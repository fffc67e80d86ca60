#pragma once

#include "platform/app_lifecycle.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class FieldBox;
class HomeBackdrop;
class ModernMenu;
class PlannerProvider;
class QStackedWidget;
class ReviewReminder;
class Route;
class TabletBoxListPanel;
class TabletNavigationRail;
class TopBar;

// The duties the home screen runs after its first frame, in this order. Each one starts its
// work and returns; the defaults call the app's services, tests watch them.
struct HomeDuties {
    std::function<void(QWidget *home)> reengagementDialog;
    std::function<void()> openWithReady;
    std::function<void()> shareIntakeDrain;
    std::function<void()> plannerLoad;
    std::function<void()> reviewReminder; // the home screen's own reminder set-up runs inside
    std::function<void()> cloudFilesInitialize;
    std::function<void()> testSyncDrain;
    std::function<void()> menuBarAttach;
    std::function<void()> textActionsOpenPending;
    std::function<void(QWidget *home)> versionCheck;
    // Replaces the whole stack with sign-in.
    std::function<void(QWidget *home)> openSignIn;

    static HomeDuties standard();
};

// The main screen after sign-in: seven tabs, each built on its first visit and kept, a phone
// layout (top bar, tabs, floating bar) and a tablet layout (rail, top bar, tabs, two-pane deck
// view) that switch live across 600 pixels, the start-up duties after the first frame, the
// full sync once per sign-in and process, and the session check.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 7;
    static constexpr qint64 kRefreshThrottleUs = 10'000'000;

    explicit HomeScreen(int initialIndex = 2, QWidget *parent = nullptr);
    ~HomeScreen() override;

    int currentIndex() const { return m_currentIndex; }
    // The tab's screen, or null while it was never visited.
    QWidget *tabScreen(int tab) const;
    bool isTabletLayout() const { return m_tablet; }
    ModernMenu *menu() const { return m_menu; }
    TabletNavigationRail *rail() const { return m_rail; }
    TopBar *topBar() const { return m_topBar; }
    TabletBoxListPanel *deckPanel() const { return m_deckPanel; }
    FieldBox *deckDetail() const { return m_detail; }
    int detailGeneration() const { return m_detailGeneration; }

    // The rail position marked for a tab, and the tab a rail position opens.
    static int railPositionForTab(int tab);
    static int tabForRailPosition(int position);

    void _updateIndex(int tab);
    void _maybeRefreshTab(int tab);
    bool _showTodosSection();
    void _showSettingsBottomSheet();
    void selectDeck(std::optional<QJsonObject> deck);

    // The duties every new home screen runs; tests replace some.
    static HomeDuties &duties();
    // The token the last completed full sync started with; none at process start.
    static std::optional<QString> lastFullySyncedToken();
    static void resetFullSyncGuard();

Q_SIGNALS:
    void fullSyncEnded(bool completed);
    void sessionChecked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildTab(int tab);
    QWidget *makeTab(int tab);
    void applyLayout(bool force);
    void updateChrome();
    void postFrame();
    void onLifecycle(AppLifecycleState state);
    void onlineChanged();
    void showDeckDetail();
    void refreshDeckPanel();

    QCoro::Task<> _runFullSync();
    QCoro::Task<> _checkTokenAndStatus();
    QCoro::Task<> _checkToken();
    QCoro::Task<> _clearLocalDataAndLogout();
    void _startReviewReminder();
    QCoro::Task<> _takeReviewTap();
    QCoro::Task<> _markActiveAndSyncStreak();
    QCoro::Task<> _syncStreakData();
    QCoro::Task<> _handleSharedFiles(QStringList files);

    int m_currentIndex;
    QSet<int> _visitedScreens;
    std::array<QWidget *, kTabCount> m_tabs{};
    QHash<int, QDateTime> m_lastRefresh;
    bool m_tablet = false;
    bool m_laidOut = false;

    HomeBackdrop *m_page;
    QStackedWidget *m_stack;
    TopBar *m_topBar;
    ModernMenu *m_menu;
    TabletNavigationRail *m_rail;
    QWidget *m_deckSlot;           // tab 3's place: the deck list or the tablet deck view
    QWidget *m_phoneDecks = nullptr;
    QWidget *m_tabletDecks = nullptr;
    TabletBoxListPanel *m_deckPanel = nullptr;
    QWidget *m_detailPane = nullptr;
    FieldBox *m_detail = nullptr;
    std::optional<QJsonObject> m_selectedDeck;
    int m_detailGeneration = 0;

    QPointer<ReviewReminder> m_reviewReminder;
    QPointer<PlannerProvider> m_planner;
    bool m_reviewOpen = false;
    std::function<bool()> m_todoOpener;
};

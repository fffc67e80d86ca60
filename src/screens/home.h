#pragma once

#include "platform/app_lifecycle.h"
#include "screens/home_registry.h"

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

class HomeBackdrop;
class ModernMenu;
class QStackedWidget;
class TabletNavigationRail;
class TopBar;

// The main screen after sign-in: seven tabs, each built on its first visit and kept, a phone
// layout (top bar, tabs, floating bar) and a tablet layout (rail, top bar, tabs, two-pane deck
// view) that switch live across 600 pixels, the start-up duties after the first frame, the
// full sync once per sign-in and process, and the session check. The tabs' pages, the duties
// and the sync's steps come from the rooms through HomeRegistry.
class HomeScreen : public QWidget, public HomeHost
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
    bool isTabletLayout() const override { return m_tablet; }
    ModernMenu *menu() const { return m_menu; }
    TabletNavigationRail *rail() const { return m_rail; }
    TopBar *topBar() const { return m_topBar; }
    // The tablet deck view's panel and open deck; null until the tablet layout built them.
    QWidget *deckPanel() const;
    QWidget *deckDetail() const;
    int detailGeneration() const;

    // HomeHost
    QWidget *homeWidget() override { return this; }
    void showTab(int tab) override { _updateIndex(tab); }
    HomeDeckView *deckView() const override { return m_deckView; }
    bool showTodosSection() override { return _showTodosSection(); }
    QWidget *tabPlace(int tab) override;

    // The rail position marked for a tab, and the tab a rail position opens.
    static int railPositionForTab(int tab);
    static int tabForRailPosition(int position);

    void _updateIndex(int tab);
    void _maybeRefreshTab(int tab);
    bool _showTodosSection();
    void _showSettingsBottomSheet();
    void selectDeck(std::optional<QJsonObject> deck);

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
    void openSignIn();
    void applyLayout(bool force);
    void updateChrome();
    void postFrame();
    void onLifecycle(AppLifecycleState state);
    void onlineChanged();

    QCoro::Task<> _runFullSync();
    QCoro::Task<> _checkTokenAndStatus();
    QCoro::Task<> _checkToken();
    QCoro::Task<> _clearLocalDataAndLogout();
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
    HomeDeckView *m_deckView = nullptr;
    // The deck picked before the tablet deck view was built; the view keeps it from then on.
    std::optional<QJsonObject> m_selectedDeck;
};

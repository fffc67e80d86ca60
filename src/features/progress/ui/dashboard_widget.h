#pragma once

#include <QWidget>

#include <functional>

class AnalyticsChartsSection;
class ArcSpinner;
class DashboardState;
class GamificationHeroSection;
class MiniLeaderboardSection;
class PullToRefresh;
class QuickAccessSection;
class QuickResumeSection;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// Tab 2 of the home screen: the learner's progress in one scrolling column of at most 900,
// centred: shortcuts, the todo card, the decks ready to study, the gamification hero, the
// leaderboard and, once there is a deck, the analytics charts. It loads cache first and network
// second through its state (one load at a time, 60 s reuse, one retry), reloads on the refresh
// tick, on resume and on a pull (or F5, Ctrl+R), and switches to the tablet layout from a
// content area 600 wide. The note state is made with the tab, which shows its note count.
class DashboardWidget : public QWidget
{
    Q_OBJECT
public:
    using Open = std::function<void()>;
    static constexpr int kTabletWidth = 600;
    static constexpr int kMaxColumnWidth = 900;
    // The name under which the todo room gives the dashboard its card; none leaves the slot empty.
    static constexpr const char *kTodoCardModule = "todoHomeCard";

    DashboardWidget(Open openDecks, Open openNotebooks, Open openCloud, Open openPlanner, QWidget *parent = nullptr);
    ~DashboardWidget() override;

    DashboardState *state() const { return m_state; }
    bool isTabletLayout() const { return m_tablet; }
    bool showsLoading() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    PullToRefresh *pull() const { return m_pull; }
    QuickAccessSection *quickAccess() const { return m_quickAccess; }
    QWidget *todoCard() const { return m_todoCard; }
    QuickResumeSection *quickResume() const { return m_quickResume; }
    GamificationHeroSection *hero() const { return m_hero; }
    MiniLeaderboardSection *leaderboard() const { return m_leaderboard; }
    AnalyticsChartsSection *charts() const { return m_charts; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void present();
    void reread();
    int noteCount() const;

    Open m_openDecks, m_openNotebooks, m_openCloud, m_openPlanner;
    DashboardState *m_state;
    QStackedLayout *m_pages;
    ArcSpinner *m_spinner;
    QScrollArea *m_scroll;
    PullToRefresh *m_pull;
    QWidget *m_column;
    QVBoxLayout *m_sections;
    QuickAccessSection *m_quickAccess = nullptr;
    QWidget *m_todoCard = nullptr;
    QuickResumeSection *m_quickResume = nullptr;
    GamificationHeroSection *m_hero = nullptr;
    MiniLeaderboardSection *m_leaderboard = nullptr;
    AnalyticsChartsSection *m_charts = nullptr;
    bool m_tablet = false;
};

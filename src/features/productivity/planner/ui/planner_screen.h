#pragma once

#include "features/productivity/planner/planner_screen_state.h"
#include "features/productivity/planner/ui/planner_parts.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;
class PlannerCanvas;
class PlannerDayView;
class PlannerMonthView;
class PlannerSidePanel;
class PlannerWeekBoard;
class PlannerWeekCards;

// The planner tab: the learner's tasks by due day in a day, week or month view of the user's
// calendars, beside outside events, with quick add, drag and drop, one undo bar and the side
// panel. Everything it decides lives in `PlannerScreenState`; this draws it and takes input.
class PlannerScreen : public QWidget
{
    Q_OBJECT
public:
    // How the screen reaches the todo lists and the focus timer; the app fills them from their
    // state, tests with fakes.
    struct Sides {
        PlannerTaskSide tasks;
        std::optional<PlannerFocusSide> focus;
        // The task editor; none: the planner's own small task sheet.
        std::function<QCoro::Task<std::optional<PlannerEditorResult>>(QWidget *, PlannerTask)> openTask;
        // The todo page in place of the calendar; none: a plain stand-in with a way back.
        std::function<QWidget *(std::function<void()> backToCalendar)> listsPage;
        // Run on start and whenever the tab comes back on show.
        std::function<void()> refresh;
        // Calls `rebuild` (for as long as `owner` lives) whenever the todo or focus state changes.
        std::function<void(QObject *owner, std::function<void()> rebuild)> watch;
        // The focus timer's card of this week, shown above the calendar while a focus state
        // exists; its tap is `onOpen`.
        std::function<QWidget *(std::function<void()> onOpen, QWidget *parent)> focusCard;
        // The reports in place of the calendar, with their back control.
        std::function<QWidget *(std::function<void()> onBack, int bottomPadding, QWidget *parent)> reports;
        // The marker beside an open task whose same-named focus timer runs or is paused.
        std::function<QWidget *(const QString &title, int size, QWidget *parent)> focusDot;
    };
    static void setDefaultSides(std::function<Sides()> make);

    explicit PlannerScreen(QWidget *parent = nullptr);
    PlannerScreen(Sides sides, QWidget *parent = nullptr);
    ~PlannerScreen() override;

    PlannerScreenState &state() const { return *m_state; }
    // The one rebuild of this loop turn, at once (tests).
    void rebuildNow();
    bool showsLists() const { return m_state->view() == PlannerView::lists; }
    bool panelShown() const;
    bool compactHeader() const { return m_compact; }
    PlannerCanvas *content() const;
    PlannerSidePanel *sidePanel() const { return m_panel; }
    QPushButton *settingsButton() const { return m_settings; }
    QPushButton *panelButton() const { return m_panelButton; }
    QPushButton *todayButton() const { return m_today; }
    QPushButton *viewButton(PlannerView view) const;
    QWidget *undoBar() const { return m_undoBar; }
    QWidget *focusCard() const { return m_focusCard; }
    // The reports while they stand in place of the calendar.
    QWidget *reports() const { return m_showingReports ? m_reportsPage.data() : nullptr; }
    void showReports(bool show);
    QString title() const;
    // Every text, title and event name the content shows now.
    QString shownText() const;
    // A fling's end on the phone layout.
    void swipeEnded(double velocity);
    void openAddSheet(const QString &day);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void buildHeader();
    void arrangeHeader(bool compact);
    void restyle();
    bool keyPressed(QKeyEvent *event);
    PlannerCtx makeContext(const PlannerFrame &frame);
    void showUndoBar();
    QCoro::Task<> openTask(PlannerTask task);
    QCoro::Task<> loadPanel();

    Sides m_sides;
    PlannerScreenState *m_state;
    PlannerLook m_look;
    bool m_rebuildQueued = false;
    bool m_compact = false;
    bool m_panelOpen = true;
    std::optional<QString> m_panelList;
    std::optional<PlannerCtx> m_ctx;

    QWidget *m_header = nullptr;
    QHBoxLayout *m_row1 = nullptr;
    QHBoxLayout *m_row2 = nullptr;
    QWidget *m_nav = nullptr;
    QWidget *m_switch = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    ElidedLabel *m_title = nullptr;
    QPushButton *m_today = nullptr;
    QPushButton *m_views[3] = {};
    QPushButton *m_lists = nullptr;
    QPushButton *m_panelButton = nullptr;
    QPushButton *m_settings = nullptr;
    QPushButton *m_reports = nullptr;

    QStackedWidget *m_stack = nullptr;
    QWidget *m_calendarPage = nullptr;
    QWidget *m_listsPage = nullptr;
    QScrollArea *m_scroll = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_empty = nullptr;
    PlannerDayView *m_day = nullptr;
    PlannerWeekBoard *m_board = nullptr;
    PlannerWeekCards *m_cards = nullptr;
    PlannerMonthView *m_month = nullptr;
    QScrollArea *m_panelScroll = nullptr;
    PlannerSidePanel *m_panel = nullptr;
    QPointer<QWidget> m_undoBar;
    QWidget *m_focusCard = nullptr;
    bool m_showingReports = false;
    QPointer<QWidget> m_reportsPage;

    // The phone's horizontal fling.
    std::optional<QPointF> m_swipeFrom;
    QElapsedTimer m_swipeTime;
};

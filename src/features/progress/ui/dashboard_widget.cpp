/*
 * Builds two stacked pages, a spinner and a scrolling column of sections, and keeps them in step
 * with DashboardState. The sections are made once in the constructor; after that present() pushes
 * the state's data into them whenever the state, the notes, the look or the tablet layout changes.
 * Requests run the other way: a pull, a shortcut, the refresh tick and the app's resume call into
 * the state, and its changed signal leads back to present(). What depends on the look alone is set
 * in reread().
 */
#include "features/progress/ui/dashboard_widget.h"

#include "features/notebooks/note.h"
#include "features/progress/dashboard_state.h"
#include "features/progress/ui/analytics_charts_section.h"
#include "features/progress/ui/gamification_hero_section.h"
#include "features/progress/ui/mini_leaderboard_section.h"
#include "features/progress/ui/quick_access_section.h"
#include "features/progress/ui/quick_resume_section.h"
#include "platform/app_lifecycle.h"
#include "toolkit/appearance.h"
#include "toolkit/named_modules.h"
#include "toolkit/pull_to_refresh.h"
#include "utils/app_state.h"
#include "utils/refresh_ticks.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/theme_look.h"
#include "widgets/common/transparent_scroll.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kSectionGap = 16;
// The phone layout's floating menu covers the tab's lowest pixels; the column ends above it.
constexpr int kEndGap = 120;

// The guarded pointer is a parameter, so it lives in the coroutine's own frame; the captures of a
// coroutine lambda would go with the lambda. Nothing is touched after the await, so one check at
// the start is enough.
QCoro::Task<> pullVia(QPointer<DashboardState> state)
{
    if (!state)
        co_return;
    co_await state->pullToRefresh();
}

} // namespace

// The initialisers rely on the header's member order: m_column comes before m_sections, so the
// column exists when its layout is made on it. The column and the spinner start without a parent
// and get one when a layout takes them in.
DashboardWidget::DashboardWidget(Open openDecks, Open openNotebooks, Open openCloud, Open openPlanner, QWidget *parent)
    : QWidget(parent)
    , m_openDecks(std::move(openDecks))
    , m_openNotebooks(std::move(openNotebooks))
    , m_openCloud(std::move(openCloud))
    , m_openPlanner(std::move(openPlanner))
    , m_state(new DashboardState(this))
    , m_pages(new QStackedLayout(this))
    , m_spinner(new ArcSpinner(QColor(Qt::white), 36, 3, 2))
    , m_scroll(new QScrollArea(this))
    , m_column(new QWidget)
    , m_sections(new QVBoxLayout(m_column))
{
    setObjectName(QStringLiteral("dashboard"));
    setAttribute(Qt::WA_TranslucentBackground);

    // Built from the top down, each widget made under its place: under the app's style sheet a
    // tree moved to another parent is styled again as a whole.
    auto *loading = new QWidget(this);
    loading->setObjectName(QStringLiteral("dashboardLoading"));
    auto *centre = new QVBoxLayout(loading);
    centre->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The loading page must be added first: present() and showsLoading() count on it being index 0
    // and the scroll area index 1.
    m_pages->addWidget(loading);

    m_scroll->setObjectName(QStringLiteral("dashboardScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar's look on the bar alone: a sheet on the area would restyle the whole dashboard
    // each time home moves.
    m_scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { width: 4px; background: transparent; }"
                       "QScrollBar::handle:vertical { background: rgba(255,255,255,0.25); border-radius: 2px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    // The column, at most 900 wide and centred, always scrollable so a pull works on short content.
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(content);
    seeThroughScroll(m_scroll);
    auto *across = new QHBoxLayout(content);
    across->setContentsMargins(16, 16, 16, kEndGap);
    across->addStretch();
    // The column takes all the width up to its maximum; only then do the side stretches get any.
    // With 1200 between the margins it is 900 wide, with 150 on each side.
    across->addWidget(m_column, 100);
    across->addStretch();
    m_column->setMaximumWidth(kMaxColumnWidth);
    m_column->setAttribute(Qt::WA_TranslucentBackground);
    m_quickAccess = new QuickAccessSection(m_openDecks, m_openNotebooks, m_openCloud, m_column);
    m_quickResume = new QuickResumeSection(m_openDecks, m_column);
    m_hero = new GamificationHeroSection(m_column);
    m_leaderboard = new MiniLeaderboardSection(m_column);
    m_charts = new AnalyticsChartsSection(m_column);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(kSectionGap);
    m_sections->addWidget(m_quickAccess);
    // The todo room's card, when it gives one; otherwise the slot stays empty.
    if (NamedModules::has(QString::fromLatin1(kTodoCardModule))) {
        NamedModules::Request request;
        request.host = this;
        request.onOpen = m_openPlanner;
        m_todoCard = NamedModules::make(QString::fromLatin1(kTodoCardModule), request);
        if (m_todoCard)
            m_sections->addWidget(m_todoCard);
    }
    m_sections->addWidget(m_quickResume);
    m_sections->addWidget(m_hero);
    m_sections->addWidget(m_leaderboard);
    m_sections->addWidget(m_charts);
    // Takes up spare height, so that on a tall window the sections stay at the top instead of
    // spreading out.
    m_sections->addStretch();

    m_pages->addWidget(m_scroll);

    const QPointer<DashboardState> state(m_state);
    m_pull = new PullToRefresh(m_scroll, [state] { return pullVia(state); });
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, this);
        // The keys work wherever the focus is in the window, but Qt fires a shortcut only while
        // its parent widget is visible, so not while the dashboard is hidden.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_pull, &PullToRefresh::trigger);
    }

    // The note state is made with the tab; its count shows on the notebooks card.
    if (AppState::isDeclared<NoteProvider>())
        connect(&AppState::get<NoteProvider>(), &NoteProvider::changed, this, &DashboardWidget::present);
    connect(m_state, &DashboardState::changed, this, &DashboardWidget::present);
    connect(&RefreshTicks::dashboard(), &IntNotifier::valueChanged, m_state, &DashboardState::onRefreshTick);
    // Only the change to resumed counts. With m_state as the context object, the connection ends
    // when the state is destroyed.
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, m_state, [this](AppLifecycleState s) {
        if (s == AppLifecycleState::resumed)
            m_state->onResumed();
    });
    Appearance::follow(this, [this] {
        reread();
        present();
    });
    // These need the sections made above. start() comes last, when the changed signal is already
    // connected, so even a change signalled during that call is presented.
    reread();
    present();
    m_state->start();
}

DashboardWidget::~DashboardWidget() = default;

bool DashboardWidget::showsLoading() const
{
    return m_pages->currentIndex() == 0;
}

int DashboardWidget::noteCount() const
{
    // get() is reached only once the provider is known to be declared; without one the card shows
    // 0 notes.
    return AppState::isDeclared<NoteProvider>() ? AppState::get<NoteProvider>().totalNotesCount() : 0;
}

void DashboardWidget::reread()
{
    setLayoutDirection(ThemeLooks::direction());
    m_spinner->setColor(ThemeLooks::papercraft() ? QColor(0xFF795548) : QColor(255, 255, 255, 220));
}

// Pushes everything again on each call, with no record of what changed. It also runs while
// loading, so the sections have their inputs before their page is shown.
void DashboardWidget::present()
{
    m_pages->setCurrentIndex(m_state->loading() ? 0 : 1);
    const DashboardData &data = m_state->data();
    const QList<QJsonObject> ready = data.readyBoxes();
    m_quickAccess->setInputs({int(data.boxes.size()), int(ready.size()), noteCount(), m_tablet});
    // The second value tells "decks, but none ready" from "no decks at all"; the list of ready
    // decks is empty in both cases.
    m_quickResume->setInputs(ready, !data.boxes.isEmpty());
    m_hero->setInputs({data.stars, data.currentStreak, data.last7Days, data.medals, m_tablet});
    m_leaderboard->setInputs(data.leaderboard, data.stars);
    // The charts need a deck to compare, whatever the analytics say.
    m_charts->setVisible(!data.boxes.isEmpty());
    // Without decks the hidden charts keep their earlier inputs; they get fresh ones in the same
    // call that shows them again.
    if (!data.boxes.isEmpty())
        m_charts->setInputs(data.allThemes, data.allPositions, data.averages, m_tablet);
}

void DashboardWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool tablet = width() >= kTabletWidth;
    // Only crossing the limit presents again: 590 to 610 does, 610 to 700 doesn't. m_tablet starts
    // false, so a first width of 600 or more also counts as a crossing.
    if (tablet != m_tablet) {
        m_tablet = tablet;
        present();
    }
}

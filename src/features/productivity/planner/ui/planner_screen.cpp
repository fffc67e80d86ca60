/*
 * Lays out the planner's calendar, its header and a side panel in one widget, with the lists and
 * the reports as sibling pages of the outer stack. Clicks, keys and swipes go mostly to m_state,
 * whose changed signal queues a rebuild; rebuild() then reads the state back and pushes texts,
 * context and data into the view on show. The hooks in m_sides supply optional parts, such as the
 * focus card, the lists page and the task editor. Widgets are made once in the constructor and
 * refilled later, while restyle() handles what depends on the look alone. Coroutines that outlast
 * a click check that the screen still exists before touching it.
 */
#include "features/productivity/planner/ui/planner_screen.h"

#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_settings_sheet.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/theme_look.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Handed out by reference, so that setDefaultSides() writes the same object the constructor reads.
// As a function-local static it is built on first use, whatever the order in which other statics
// are set up.
std::function<PlannerScreen::Sides()> &defaultSides()
{
    static std::function<PlannerScreen::Sides()> make;
    return make;
}

// HexArgb keeps the alpha that the tints from Colors::withOpacity carry: half-transparent red
// becomes "#80ff0000". The plain name() would drop it and the tints would turn solid.
QString css(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The button starts without a parent; the layout it is added to takes care of that. NoFocus leaves
// the keyboard focus where it was on a click, which matters because eventFilter() takes keys by
// way of the focus widget. The object name serves style sheets and findChild().
QPushButton *plainButton(const QString &name)
{
    auto *b = new QPushButton;
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A text field, or inside one: keys there are typing.
bool typingIn(const QWidget *focus)
{
    // Walks up the parents because the focus may sit on an inner part of a field, such as the
    // editor within a spin box. With no focus widget the loop is skipped and the answer is false.
    for (const QWidget *w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
            || qobject_cast<const QAbstractSpinBox *>(w))
            return true;
        // A combo box counts just when its text can be edited; a fixed one is no typing.
        if (const auto *combo = qobject_cast<const QComboBox *>(w); combo && combo->isEditable())
            return true;
    }
    return false;
}

} // namespace

// Affects screens built afterwards through the constructor without sides. The factory runs anew
// for each such screen, and those already open keep the sides they have.
void PlannerScreen::setDefaultSides(std::function<Sides()> make)
{
    defaultSides() = std::move(make);
}

PlannerScreen::PlannerScreen(QWidget *parent)
    : PlannerScreen(defaultSides() ? defaultSides()() : Sides{}, parent)
{
}

// m_state's initialiser reads m_sides, so m_sides must stay declared ahead of m_state in the
// class: members are initialised in the order of declaration, not of this list.
PlannerScreen::PlannerScreen(Sides sides, QWidget *parent)
    : QWidget(parent)
    , m_sides(std::move(sides))
    , m_state(new PlannerScreenState(AppState::get<PlannerProvider>(), m_sides.tasks, m_sides.focus, this))
    , m_look(PlannerLook::current())
{
    setObjectName(QStringLiteral("plannerScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(10);
    m_stack = new QStackedWidget;
    column->addWidget(m_stack);

    m_calendarPage = new QWidget;
    auto *calendar = new QVBoxLayout(m_calendarPage);
    calendar->setContentsMargins(0, 0, 0, 0);
    calendar->setSpacing(10);
    // With a focus state the week's focus card leads to the reports; without one the header does.
    if (m_sides.focus && m_sides.focusCard) {
        m_focusCard = m_sides.focusCard([this] { showReports(true); }, m_calendarPage);
        // The hook may return null. Then m_focusCard stays null and rebuild() shows the header's
        // reports button instead, if there is a reports hook.
        if (m_focusCard) {
            m_focusCard->setObjectName(QStringLiteral("planner-reports-bar"));
            // The same cap that rebuild() puts on the content in the week and month views, so card
            // and content line up.
            m_focusCard->setMaximumWidth(1240);
            m_focusCard->setSizePolicy(QSizePolicy::Expanding, m_focusCard->sizePolicy().verticalPolicy());
            calendar->addWidget(m_focusCard, 0, Qt::AlignHCenter);
        }
    }
    buildHeader();
    calendar->addWidget(m_header);
    auto *body = new QHBoxLayout;
    body->setSpacing(12);
    calendar->addLayout(body, 1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("planner-content"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_pages = new QStackedWidget;
    m_pages->setAutoFillBackground(false);
    m_empty = new QWidget;
    m_day = new PlannerDayView;
    m_board = new PlannerWeekBoard;
    m_cards = new PlannerWeekCards;
    m_month = new PlannerMonthView;
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget *w : {m_empty, static_cast<QWidget *>(m_day), static_cast<QWidget *>(m_board), static_cast<QWidget *>(m_cards),
                       static_cast<QWidget *>(m_month)})
        m_pages->addWidget(w);
    m_scroll->setWidget(m_pages);
    m_scroll->viewport()->installEventFilter(this);
    body->addWidget(m_scroll, 1);

    m_panelScroll = new QScrollArea;
    m_panelScroll->setObjectName(QStringLiteral("planner-side-panel-area"));
    m_panelScroll->setWidgetResizable(true);
    m_panelScroll->setFrameShape(QFrame::NoFrame);
    m_panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panelScroll->setFixedWidth(PlannerSidePanel::kWidth + 8);
    m_panel = new PlannerSidePanel;
    m_panelScroll->setWidget(m_panel);
    m_panelScroll->viewport()->setAutoFillBackground(false);
    // Hidden until a rebuild finds that the panel fits, is switched on and has loaded tasks to
    // show.
    m_panelScroll->hide();
    body->addWidget(m_panelScroll);
    m_stack->addWidget(m_calendarPage);

    // Shared by the supplied lists page and the fallback button below: both return to the state's
    // calendar view, on today.
    const auto back = [this] { m_state->setView(m_state->calendarView(), m_state->today(), true); };
    if (m_sides.listsPage) {
        m_listsPage = m_sides.listsPage(back);
    } else {
        // Until the todo page is wired in: its name and the way back to the calendar.
        m_listsPage = new QWidget;
        auto *lists = new QVBoxLayout(m_listsPage);
        // No member keeps this label or its button. restyle() and rebuild() find them by object
        // name, so a changed name has to change there as well.
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("planner-lists-title"));
        label->setAlignment(Qt::AlignCenter);
        auto *button = plainButton(QStringLiteral("planner-lists-back"));
        connect(button, &QPushButton::clicked, this, back);
        lists->addStretch();
        lists->addWidget(label);
        lists->addWidget(button, 0, Qt::AlignCenter);
        lists->addStretch();
    }
    m_stack->addWidget(m_listsPage);

    // The language's settings are known from the start, so a view chosen at once is kept.
    const QString lang = LocaleProvider::currentLanguageCode();
    // Qt counts Monday as 1 up to Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // others alone, so Monday stays 1 and Saturday 6. rebuild() uses the same sum.
    m_state->setLanguage(lang, int(QLocale(lang).firstDayOfWeek()) % 7);
    connect(m_state, &PlannerScreenState::changed, this, &PlannerScreen::scheduleRebuild);
    connect(m_state, &PlannerScreenState::undoChanged, this, &PlannerScreen::showUndoBar);
    Appearance::follow(this, [this] {
        // The look has to be fetched first, since restyle() reads m_look. The queued rebuild then
        // carries the new look to the canvases through makeContext().
        m_look = PlannerLook::current();
        restyle();
        scheduleRebuild();
    });
    // Needs the header and the lists page to exist already, so it comes after both are built.
    restyle();
    // The keys are the screen's while it lives; they pass whenever something lies on top.
    qApp->installEventFilter(this);
    // Runs on its own: until the stored panel state arrives, the screen works with the initial
    // values of m_panelOpen and m_panelList.
    Detached::start(loadPanel(), QStringLiteral("[Planner] "));
    if (m_sides.watch)
        m_sides.watch(this, [this] { scheduleRebuild(); });
    if (m_sides.refresh)
        m_sides.refresh();
    scheduleRebuild();
}

// The undo bar is handed to the overlay host and is not part of this widget's tree, so it would
// stay up after the screen is gone. m_undoBar becomes null by itself if the bar was deleted
// earlier.
PlannerScreen::~PlannerScreen()
{
    if (m_undoBar)
        delete m_undoBar;
}

QCoro::Task<> PlannerScreen::loadPanel()
{
    // The screen may be destroyed while the load is pending. This guard lives in the coroutine's
    // frame, so it can still be asked afterwards, when `this` can no longer be relied on.
    QPointer<PlannerScreen> self(this);
    const PlannerPanelStore::Panel panel = co_await PlannerPanelStore().load();
    if (!self)
        co_return;
    m_panelOpen = panel.open;
    m_panelList = panel.list;
    scheduleRebuild();
}

// Makes the header's widgets and connections once. Their places come from arrangeHeader(), which
// can move them later, and their texts from rebuild(), so that a change of language reaches them.
void PlannerScreen::buildHeader()
{
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("planner-header"));
    auto *rows = new QVBoxLayout(m_header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    m_row1 = new QHBoxLayout;
    m_row2 = new QHBoxLayout;
    m_row1->setSpacing(8);
    m_row2->setSpacing(8);
    rows->addLayout(m_row1);
    rows->addLayout(m_row2);

    m_nav = new QWidget;
    auto *nav = new QHBoxLayout(m_nav);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(4);
    m_prev = plainButton(QStringLiteral("planner-previous"));
    m_next = plainButton(QStringLiteral("planner-next"));
    m_title = new ElidedLabel;
    m_title->setObjectName(QStringLiteral("planner-title"));
    // A small minimum lets the title shrink and elide in a narrow window instead of pushing the
    // buttons out.
    m_title->setMinimumWidth(40);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_today = plainButton(QStringLiteral("planner-today"));
    nav->addWidget(m_prev);
    nav->addWidget(m_title, 1);
    nav->addWidget(m_next);
    nav->addWidget(m_today);
    connect(m_prev, &QPushButton::clicked, this, [this] { Detached::start(m_state->step(-1), QStringLiteral("[Planner] ")); });
    connect(m_next, &QPushButton::clicked, this, [this] { Detached::start(m_state->step(1), QStringLiteral("[Planner] ")); });
    connect(m_today, &QPushButton::clicked, this, [this] { m_state->toToday(); });

    m_switch = new QWidget;
    m_switch->setObjectName(QStringLiteral("planner-view-switch"));
    auto *segments = new QHBoxLayout(m_switch);
    segments->setContentsMargins(3, 3, 3, 3);
    segments->setSpacing(2);
    // The order is part of a contract: rebuild() checks the segment whose index equals int(view),
    // and viewButton() uses the same positions. Day, week and month must therefore keep the enum
    // values 0, 1 and 2.
    const PlannerView views[] = {PlannerView::day, PlannerView::week, PlannerView::month};
    for (int i = 0; i < 3; ++i) {
        m_views[i] = plainButton(QStringLiteral("planner-view-") + plannerViewName(views[i]));
        m_views[i]->setCheckable(true);
        segments->addWidget(m_views[i], 1);
        // A copy for the lambda to capture by value: the array is local and gone by the time of a
        // click.
        const PlannerView view = views[i];
        connect(m_views[i], &QPushButton::clicked, this, [this, view] {
            // The current segment does nothing, not even a click.
            if (m_state->view() == view) {
                // A checkable button flips itself before clicked is sent, so a click on the
                // current segment has just unchecked it. The rebuild sets the check mark again
                // from the state.
                rebuildNow();
                return;
            }
            m_state->setView(view);
        });
    }
    m_lists = plainButton(QStringLiteral("planner-simple-list"));
    connect(m_lists, &QPushButton::clicked, this, [this] { m_state->setView(PlannerView::lists); });
    m_panelButton = plainButton(QStringLiteral("planner-side-panel"));
    m_panelButton->setCheckable(true);
    connect(m_panelButton, &QPushButton::clicked, this, [this] {
        Haptics::selectionClick();
        // m_panelOpen is what counts, not the button's own check mark, which the rebuild below
        // sets from it. The new value is saved together with the chosen list, as the store takes
        // both at once.
        m_panelOpen = !m_panelOpen;
        Detached::start(PlannerPanelStore().save(m_panelList, m_panelOpen), QStringLiteral("[Planner] "));
        rebuildNow();
    });
    m_settings = plainButton(QStringLiteral("planner-settings"));
    connect(m_settings, &QPushButton::clicked, this, [this] {
        Haptics::selectionClick();
        // The settings may not be there yet. A rebuild asks the state to refresh, which can bring
        // them in; if they are still absent after that, no sheet opens.
        if (!m_state->settings())
            rebuildNow();
        if (m_state->settings())
            Detached::start(PlannerSettingsSheet::show(this, m_state->language(), m_state->today()), QStringLiteral("[Planner] "));
    });
    m_reports = plainButton(QStringLiteral("planner-reports"));
    connect(m_reports, &QPushButton::clicked, this, [this] {
        Haptics::selectionClick();
        showReports(true);
    });
    // Sets m_compact to false as well, the value rebuild() compares with before it arranges the
    // header again.
    arrangeHeader(false);
}

// Places the same widgets in either one row or two. Compact puts the view switch and its
// neighbours above the date navigation; otherwise everything sits in the first row and the second
// stays empty.
void PlannerScreen::arrangeHeader(bool compact)
{
    m_compact = compact;
    for (QHBoxLayout *row : {m_row1, m_row2})
        while (row->count())
            delete row->takeAt(0);
    // 32 is the sum of the two 16 pixel side margins. At a screen width of 400 this gives 368, and
    // a compact cap of int(368 * 0.42) = 154 for each of the two text buttons. The lower bound of
    // 1 keeps a very narrow screen from yielding a negative cap.
    const int width = qMax(1, this->width() - 32);
    m_lists->setMaximumWidth(compact ? int(width * 0.42) : 220);
    m_settings->setMaximumWidth(compact ? int(width * 0.42) : 200);
    m_switch->setMinimumWidth(compact ? 0 : 300);
    // Equal minimum and maximum fix the switch at 300 pixels in the wide form; QWIDGETSIZE_MAX
    // lifts the limit so that it can stretch in the compact one.
    m_switch->setMaximumWidth(compact ? QWIDGETSIZE_MAX : 300);
    if (compact) {
        m_row1->addWidget(m_switch, 1);
        m_row1->addWidget(m_lists);
        m_row1->addWidget(m_reports);
        m_row1->addWidget(m_panelButton);
        m_row2->addWidget(m_nav, 1);
        m_row2->addWidget(m_settings);
    } else {
        m_row1->addWidget(m_nav, 1);
        m_row1->addWidget(m_switch);
        m_row1->addWidget(m_reports);
        m_row1->addWidget(m_lists);
        m_row1->addWidget(m_panelButton);
        m_row1->addWidget(m_settings);
    }
}

// The colours are written into the style sheet strings, so they don't follow m_look by themselves:
// this has to run again after each change of the look. It sets no texts and may be called any
// number of times.
void PlannerScreen::restyle()
{
    const PlannerLook &l = m_look;
    const QString label = QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:12px;padding:0 12px;min-height:38px;}")
                              .arg(css(l.text), css(l.field), css(l.tileBorder));
    const QString square = QStringLiteral("QPushButton{color:%1;background:%2;border:1px solid %3;border-radius:12px;min-width:38px;min-height:38px;}"
                                          "QPushButton:checked{color:%4;background:%5;border:1px solid %6;}")
                               .arg(css(l.dim), css(l.field), css(l.tileBorder), css(l.text),
                                    css(Colors::withOpacity(l.brand, l.paper ? 0.16 : 0.22)), css(Colors::withOpacity(l.brand, 0.6)));
    for (QPushButton *b : {m_lists, m_settings})
        b->setStyleSheet(label);
    m_lists->setFont(l.font(13, QFont::DemiBold));
    m_settings->setFont(l.font(13, QFont::DemiBold));
    for (QPushButton *b : {m_panelButton, m_reports})
        b->setStyleSheet(square);
    const QString chevron = QStringLiteral("QPushButton{color:%1;background:transparent;border:none;min-width:32px;min-height:32px;font-size:20px;}")
                                .arg(css(l.dim));
    m_prev->setStyleSheet(chevron);
    m_next->setStyleSheet(chevron);
    m_today->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:1px solid %2;border-radius:10px;padding:4px 10px;}")
                               .arg(css(l.text), css(l.tileBorder)));
    m_today->setFont(l.font(12.5, QFont::DemiBold));
    // The id selector limits the frame and background to the switch itself, while the QPushButton
    // rules reach the segments inside it.
    m_switch->setStyleSheet(QStringLiteral("#planner-view-switch{background:%1;border:1px solid %2;border-radius:12px;}"
                                           "QPushButton{color:%3;background:transparent;border:none;border-radius:9px;min-height:32px;min-width:0;padding:0 2px;font-size:13px;font-weight:500;}"
                                           "QPushButton:checked{color:%4;background:%5;font-weight:700;}")
                                .arg(css(l.field), css(l.tileBorder), css(l.dim), css(l.text),
                                     css(Colors::withOpacity(l.brand, l.paper ? 0.16 : 0.22))));
    m_switch->setAttribute(Qt::WA_StyledBackground, true);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Colors::withOpacity(l.text, 0.92));
    m_title->setPalette(pal);
    // Null when the lists page came from the hook and has no child of this name; then there is
    // nothing to style here.
    if (auto *label = m_listsPage ? m_listsPage->findChild<QLabel *>(QStringLiteral("planner-lists-title")) : nullptr) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, l.text);
        label->setPalette(lp);
        label->setFont(l.font(18, QFont::Bold));
    }
    // Out here `label` is the style sheet string again; the QLabel of the same name existed just
    // within the if above.
    if (auto *b = m_listsPage ? m_listsPage->findChild<QPushButton *>(QStringLiteral("planner-lists-back")) : nullptr)
        b->setStyleSheet(label);
}

QPushButton *PlannerScreen::viewButton(PlannerView view) const
{
    switch (view) {
    case PlannerView::day: return m_views[0];
    case PlannerView::week: return m_views[1];
    case PlannerView::month: return m_views[2];
    case PlannerView::lists: return m_lists;
    }
    // Reached only by a value outside the enum's four cases.
    return nullptr;
}

void PlannerScreen::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // One rebuild per turn of the loop, however many changes arrive in it.
    QTimer::singleShot(0, this, [this] {
        // A direct rebuildNow() may have run since this was queued and cleared the flag; the work
        // is then done already. The timer is tied to the screen, so it does not fire once the
        // screen is destroyed.
        if (m_rebuildQueued)
            rebuildNow();
    });
}

void PlannerScreen::rebuildNow()
{
    // Cleared before the work, not after: a change reported while rebuild() runs can then queue
    // another pass. With the flag still set, scheduleRebuild() would return early and that change
    // would be lost.
    m_rebuildQueued = false;
    rebuild();
}

// Bundles what a view needs to draw itself and to report back. The settings are dereferenced
// without a test, so call this only when they are present; rebuild() does so once refresh() has
// returned a frame. The callbacks hold the plain screen pointer and are good for as long as the
// screen lives.
PlannerCtx PlannerScreen::makeContext(const PlannerFrame &frame)
{
    PlannerCtx ctx;
    ctx.look = m_look;
    ctx.lang = m_state->language();
    ctx.layout = m_state->layout();
    ctx.settings = *m_state->settings();
    ctx.today = m_state->today();
    ctx.frame = frame;
    for (const PlannerLabel &l : m_state->labels())
        ctx.labels.insert(l.labelUgid, l);
    ctx.calendars = m_state->events().calendarsById;
    ctx.shortDays = m_state->shortDays();
    QPointer<PlannerScreen> self(this);
    ctx.onToggle = [this](const PlannerTask &t) { m_state->toggle(t); };
    ctx.onSkip = [this](const PlannerTask &t) { m_state->skip(t); };
    ctx.onMove = [this](const PlannerTask &t, const QString &day) { m_state->move(t, day); };
    ctx.onMoveMany = [this](const QList<PlannerTask> &t, const QString &day) { m_state->moveMany(t, day); };
    ctx.onAdd = [this](const QString &day, const QString &title, const std::optional<QString> &label) { m_state->add(day, title, label); };
    ctx.onOpen = [this](const PlannerTask &t) { Detached::start(openTask(t), QStringLiteral("[Planner] ")); };
    ctx.onOpenDay = [this](const QString &day) { m_state->setView(PlannerView::day, day); };
    ctx.onAddOn = [this](const QString &day) { openAddSheet(day); };
    ctx.taskById = [this](const QString &id) { return m_state->taskById(id); };
    ctx.focusDot = m_sides.focusDot;
    return ctx;
}

// Showing just sets the flag and leaves it to rebuild() to create the page. Hiding removes the
// page at once from view and from m_reportsPage. A call that changes nothing returns early.
void PlannerScreen::showReports(bool show)
{
    if (show == m_showingReports)
        return;
    m_showingReports = show;
    if (!show && m_reportsPage) {
        // The stack moves to the calendar before the page goes. deleteLater() is needed because
        // the call can come from the page's own close callback, which must return before its
        // widget dies.
        m_stack->setCurrentWidget(m_calendarPage);
        m_reportsPage->deleteLater();
        m_reportsPage = nullptr;
    }
    scheduleRebuild();
}

void PlannerScreen::openAddSheet(const QString &day)
{
    // No context means that no calendar frame is on show, as on the lists or the reports, so there
    // is nothing to add to.
    if (!m_ctx)
        return;
    Detached::start(showPlannerAddSheet(this, *m_ctx, day), QStringLiteral("[Planner] "));
}

// The task is taken by value so that the coroutine's frame owns a copy; a reference could dangle
// once the editor is awaited. A supplied editor comes first, with the built-in sheet as the
// fallback.
QCoro::Task<> PlannerScreen::openTask(PlannerTask task)
{
    QPointer<PlannerScreen> self(this);
    std::optional<PlannerEditorResult> result;
    if (m_sides.openTask) {
        result = co_await m_sides.openTask(this, task);
    } else {
        // The sheet keeps this callback and may call it while the screen is being taken down,
        // hence the guarded pointer and the captured copy of the task.
        std::function<void(const QString &)> moveTo = [self, task](const QString &day) {
            if (self)
                self->m_state->move(task, day);
        };
        result = co_await showPlannerTaskSheet(this, task, std::move(moveTo));
    }
    // The result is passed on even when it is empty, so edited() has to deal with an editor that
    // was closed without one.
    if (self)
        m_state->edited(task, result);
}

// Brings the whole screen in line with the state, in a fixed order: language and layout first,
// then the header, the choice of page, the state's refresh, the view's data and last the side
// panel. Each early return leaves a complete page on show. m_ctx is reset on the paths that have
// no calendar frame, which also turns openAddSheet() off.
void PlannerScreen::rebuild()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const QString lang = LocaleProvider::currentLanguageCode();
    m_state->setLanguage(lang, int(QLocale(lang).firstDayOfWeek()) % 7);
    const QSize windowSize = window() ? window()->size() : size();
    const double available = width();
    m_state->setLayout(PlannerBreakpoints::layoutFor(QSizeF(windowSize), available));
    const PlannerLayout layout = m_state->layout();
    setLayoutDirection(m_look.direction);

    // Texts of the header.
    m_prev->setText(m_look.direction == Qt::RightToLeft ? QStringLiteral("\u203A") : QStringLiteral("\u2039"));
    // In right-to-left the row is mirrored and previous sits on the right, so the two characters
    // trade places with the buttons.
    m_next->setText(m_look.direction == Qt::RightToLeft ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
    m_prev->setToolTip(t.plannerPrevious());
    m_next->setToolTip(t.plannerNext());
    m_today->setText(t.todoToday());
    m_views[0]->setText(t.plannerDay());
    m_views[1]->setText(t.plannerWeek());
    m_views[2]->setText(t.plannerMonth());
    m_lists->setText((layout == PlannerLayout::phone ? QString() : QStringLiteral("\u2611  ")) + t.plannerSimpleList());
    m_panelButton->setText(QStringLiteral("\u25EB"));
    m_panelButton->setToolTip(t.plannerLists());
    m_settings->setText(QStringLiteral("\u2699  ") + t.plannerSettingsShort());
    m_settings->setAccessibleName(t.plannerSettings());
    m_reports->setText(QStringLiteral("\u2630"));
    m_reports->setToolTip(t.reportsTitle());
    m_reports->setVisible(!m_focusCard && m_sides.reports);
    if (auto *label = m_listsPage->findChild<QLabel *>(QStringLiteral("planner-lists-title")))
        label->setText(t.navTodos());
    if (auto *b = m_listsPage->findChild<QPushButton *>(QStringLiteral("planner-lists-back")))
        b->setText(t.plannerCalendar());

    const PlannerView view = m_state->view();
    // The lists win over the reports: m_showingReports is left as it is and has no effect while
    // they are open.
    if (view == PlannerView::lists) {
        m_ctx.reset();
        m_stack->setCurrentWidget(m_listsPage);
        return;
    }
    if (m_showingReports && m_sides.reports) {
        m_ctx.reset();
        // A new view each time the reports are shown: nothing of the last one is kept.
        if (!m_reportsPage) {
            m_reportsPage = m_sides.reports([this] { showReports(false); }, layout == PlannerLayout::phone ? 110 : 32, nullptr);
            if (m_reportsPage) {
                m_reportsPage->setObjectName(QStringLiteral("planner-reports-view"));
                m_stack->addWidget(m_reportsPage);
            }
        }
        // The hook may return null; the calendar is then shown as if no reports had been asked
        // for.
        if (m_reportsPage) {
            m_stack->setCurrentWidget(m_reportsPage);
            return;
        }
    }
    m_stack->setCurrentWidget(m_calendarPage);
    const bool compact = PlannerBreakpoints::compactHeader(layout, available - 32);
    // The 32 taken off above are the side margins again, leaving the header's real width. The
    // header is rearranged just when the form changes, since that empties and refills both rows.
    if (compact != m_compact)
        arrangeHeader(compact);
    for (int i = 0; i < 3; ++i)
        m_views[i]->setChecked(int(view) == i);
    m_title->setFont(m_look.font(layout == PlannerLayout::phone ? 16 : 18, QFont::Bold));

    const std::optional<PlannerFrame> frame = m_state->refresh();
    const QString title = frame ? frame->title : QString();
    m_title->setFullText(title);
    m_title->setToolTip(title);
    m_today->setVisible(!m_state->showsToday());
    const bool panelFits = PlannerBreakpoints::panelFits(layout, available);
    m_panelButton->setVisible(panelFits);
    m_panelButton->setChecked(m_panelOpen);

    // Without a frame there are no dates to show: the title has been emptied above, and the empty
    // page takes the place of a view.
    if (!frame) {
        m_ctx.reset();
        m_pages->setCurrentWidget(m_empty);
        m_panelScroll->hide();
        return;
    }
    // Set before the test for loaded tasks, so the add sheet can open as soon as there is a frame.
    m_ctx = makeContext(*frame);
    if (!m_state->tasksLoaded()) {
        m_pages->setCurrentWidget(m_empty);
        m_panelScroll->hide();
        return;
    }
    const QList<PlannerTask> items = m_state->items();
    PlannerDayData data;
    // Tasks and events cover the frame's full range, first to last, while the summary below covers
    // just the seven days of its week, from index 0 to 6.
    data.tasks = PlannerModel::tasksByDay(items, frame->first, frame->last, m_state->today());
    data.events = PlannerModel::eventsByDay(m_state->events().events, frame->first, frame->last);
    data.leftovers = PlannerModel::leftovers(items, m_state->today());
    data.summary = PlannerModel::rangeSummary(items, frame->week.value(0), frame->week.value(6), m_state->today());
    // Statistics count only if they start on the first day of the week shown. After a step to the
    // next week the old ones still start seven days earlier, so the label figures and focus time
    // stay at their defaults until matching ones arrive.
    if (const auto &stats = m_state->stats(); stats && stats->from == frame->week.value(0)) {
        data.labelStats = stats->byLabel;
        for (const FocusStatsDay &d : stats->days)
            if (d.date == frame->anchor)
                data.focusSeconds = d.focusSeconds;
    }
    data.monthSelected = m_state->monthSelected();
    data.onSelect = [this](const QString &day) { m_state->setMonthPick(day); };

    PlannerCanvas *shown = nullptr;
    switch (view) {
    case PlannerView::day:
        m_day->setData(data);
        shown = m_day;
        break;
    case PlannerView::week:
        if (layout == PlannerLayout::phone) {
            m_cards->setContext(*m_ctx);
            m_cards->setData(data);
            shown = m_cards;
        } else {
            m_board->setData(data);
            shown = m_board;
        }
        break;
    case PlannerView::month:
        m_month->setData(data);
        // Scales by the application font against 14 pixels, but never below 1: a 21 pixel font
        // gives 1.5, a 12 pixel one would give about 0.86 and is raised to 1.
        m_month->setTextScale(qMax<qreal>(1, QFontInfo(QApplication::font()).pixelSize() / 14.0));
        shown = m_month;
        break;
    case PlannerView::lists: break;
    }
    m_scroll->setMaximumWidth(view == PlannerView::day ? 760 : 1240);
    if (shown) {
        m_pages->setCurrentWidget(shown);
        shown->setContext(*m_ctx);
        // Read after data and context are set, as both can change the height. A stack otherwise
        // sizes itself by its largest page, and a short view would scroll as far as the tallest
        // one.
        m_pages->setMinimumHeight(shown->minimumHeight());
    }

    const bool panel = panelFits && m_panelOpen;
    m_panelScroll->setVisible(panel);
    if (panel) {
        PlannerSidePanel::Data p;
        p.summary = data.summary;
        p.labelStats = data.labelStats;
        const PlannerTaskSide &side = m_state->tasks();
        // Either hook of the task side may be unset; the panel then gets an empty list.
        p.lists = side.lists ? side.lists() : QList<PlannerTaskSide::List>{};
        std::optional<QString> effective;
        // The stored choice is used only if a list with that id exists now; entries without an id
        // never match. If it is not found, the panel asks for undated tasks with no list, while
        // m_panelList keeps the choice in case the list turns up later.
        for (const auto &l : p.lists)
            if (l.listUgid && l.listUgid == m_panelList)
                effective = l.listUgid;
        p.listUgid = effective;
        p.undated = side.undated ? side.undated(effective) : QList<PlannerTask>{};
        p.onList = [this](const std::optional<QString> &list) {
            m_panelList = list;
            Detached::start(PlannerPanelStore().save(m_panelList, m_panelOpen), QStringLiteral("[Planner] "));
            // Queued rather than done at once: a rebuild gives the panel new data, and with it a
            // new onList, while this one is still running.
            scheduleRebuild();
        };
        p.onLists = [this] { m_state->setView(PlannerView::lists); };
        p.onClose = [this] {
            m_panelOpen = false;
            Detached::start(PlannerPanelStore().save(m_panelList, m_panelOpen), QStringLiteral("[Planner] "));
            scheduleRebuild();
        };
        // onReview stays empty when no such route is registered. The week is worked out now and
        // captured by value, so the callback opens the one the panel was filled for.
        if (NamedRoutes::has(QStringLiteral("review"))) {
            const QString week = startOfWeek(m_state->today(), m_ctx->settings.weekStart);
            p.onReview = [this, week] { NamedRoutes::open(this, QStringLiteral("review"), {{QStringLiteral("week"), week}}); };
        }
        m_panel->setData(std::move(p));
        m_panel->setContext(*m_ctx);
    }
}

// isVisibleTo() asks whether the panel would show if the screen did, so the answer does not depend
// on the screen itself being on display.
bool PlannerScreen::panelShown() const
{
    return m_panelScroll->isVisibleTo(const_cast<PlannerScreen *>(this)) && m_stack->currentWidget() == m_calendarPage;
}

// Null while the empty page is current, since that is a plain QWidget and the cast fails.
PlannerCanvas *PlannerScreen::content() const
{
    return qobject_cast<PlannerCanvas *>(m_pages->currentWidget());
}

// The label may show a shortened text; rebuild() puts the full title in the tooltip as well. It is
// empty when there is no frame.
QString PlannerScreen::title() const
{
    return m_title->toolTip();
}

// Collects the title and then one line for each canvas item, in the canvas's order. Task and event
// items carry an index into the canvas's own lists; value() answers an index out of range with a
// default entry, which avoids a crash. Other items add their text if they have any.
QString PlannerScreen::shownText() const
{
    QStringList out{title()};
    if (PlannerCanvas *canvas = content()) {
        for (const PlannerCanvas::Item &item : canvas->items()) {
            if (item.kind == PlannerCanvas::Item::task)
                out << canvas->tasks().value(item.index).title;
            else if (item.kind == PlannerCanvas::Item::event)
                out << canvas->events().value(item.index).title;
            else if (!item.text.isEmpty())
                out << item.text;
        }
    }
    return out.join(u'\n');
}

void PlannerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides on layout, header form and panel. Queueing lets a burst of resize events
    // share one rebuild.
    scheduleRebuild();
}

void PlannerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // shown() has to be read before it is set below; the other way round this refresh would never
    // run. It applies to the change from hidden to shown, not to a repeated show event.
    if (!m_state->shown() && m_sides.refresh)
        m_sides.refresh();
    m_state->setShown(true);
    if (AppState::get<PlannerProvider>().takeListsRequest())
        m_state->setView(PlannerView::lists, std::nullopt, false);
    scheduleRebuild();
}

// Clearing the flag makes keyPressed() turn keys away and lets the next showEvent() refresh the
// sides again.
void PlannerScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state->setShown(false);
}

void PlannerScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        scheduleRebuild();
}

// The velocity is in pixels per second, positive to the right. The reading direction goes along
// with it, so the state can tell forward from back.
void PlannerScreen::swipeEnded(double velocity)
{
    if (m_state->layout() != PlannerLayout::phone)
        return;
    m_state->swipe(velocity, m_look.direction == Qt::RightToLeft);
}

// True means that the key was used, and eventFilter() then keeps it from the focused widget. Held
// keys count once, since repeats are turned away, and nothing is handled before the settings are
// there.
bool PlannerScreen::keyPressed(QKeyEvent *event)
{
    if (event->isAutoRepeat() || !isVisible() || !m_state->shown() || m_state->view() == PlannerView::lists || reports()
        || !m_state->settings())
        return false;
    // A page or a sheet on top takes the keys.
    if (Navigator *nav = Navigator::of(this)) {
        // A screen outside any route has nothing to compare, so it counts as being on top.
        const Route *mine = Route::of(this);
        if (mine && !nav->isCurrent(mine))
            return false;
    }
    // Shift is left out on purpose of the check, so keys typed with it still get through.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    if (typingIn(QApplication::focusWidget()))
        return false;
    const std::optional<PlannerKey> key = PlannerKeys::keyOf(event->nativeScanCode(), event->key());
    if (!key)
        return false;
    return m_state->key(*key, [this](const QString &day) { openAddSheet(day); });
}

// Installed on the application and on the scroll viewport, so it sees events of widgets far
// outside this screen. Whatever it does not use must be passed on; keys are the one thing it
// swallows.
bool PlannerScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // Only once per key: the event reaches the filter for each widget it passes.
        auto *key = static_cast<QKeyEvent *>(event);
        // With no focus widget the window receives the key, so it stands in as the one place to
        // act on it.
        if (watched == QApplication::focusWidget() || (!QApplication::focusWidget() && watched == window()))
            if (keyPressed(key))
                return true;
    }
    if (watched == m_scroll->viewport() && m_state->layout() == PlannerLayout::phone) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_swipeFrom = static_cast<QMouseEvent *>(event)->position();
            m_swipeTime.start();
        } else if (event->type() == QEvent::MouseButtonRelease && m_swipeFrom) {
            const QPointF d = static_cast<QMouseEvent *>(event)->position() - *m_swipeFrom;
            // At least one millisecond, so that the division below never meets zero.
            const qint64 ms = qMax<qint64>(1, m_swipeTime.elapsed());
            // The viewport's events come through here twice, once by the application's filter and
            // once by its own. Clearing the start point on the first release keeps one swipe from
            // counting as two.
            m_swipeFrom.reset();
            // A swipe must be more than twice as wide as high and longer than 30 pixels. A move of
            // -120 by 20 in 200 ms passes and gives -600 pixels per second; one of 50 by 30 fails,
            // as 50 is not above 60.
            if (std::abs(d.x()) > 2 * std::abs(d.y()) && std::abs(d.x()) > 30)
                swipeEnded(d.x() * 1000.0 / ms);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs on each undoChanged. The old bar goes first in every case, so the same call replaces a bar
// when there is a new message and just removes it when there is none.
void PlannerScreen::showUndoBar()
{
    if (m_undoBar) {
        // The call can stem from the bar's own undo button by way of runUndo(), so the bar must
        // outlive the click. Clearing the pointer at once keeps the dying bar apart from the new
        // one.
        m_undoBar->deleteLater();
        m_undoBar.clear();
    }
    const std::optional<PlannerUndoMessage> &message = m_state->undoMessage();
    OverlayHost *host = OverlayHost::of(this);
    if (!message || !host)
        return;
    const AppLocalizations &t = CurrentTexts::of(this);
    QString text;
    switch (message->kind) {
    case PlannerUndoMessage::markedDone: text = t.plannerMarkedDone(); break;
    case PlannerUndoMessage::markedWontDo: text = t.plannerMarkedWontDo(); break;
    case PlannerUndoMessage::movedTo: text = t.plannerMovedTo(message->dayLabel); break;
    case PlannerUndoMessage::deleted: text = t.todoDeleted(); break;
    }
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("planner-undo-bar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#planner-undo-bar{background:%1;border-radius:12px;}")
                           .arg(css(m_look.paper ? QColor(0xFFFAF6F0) : QColor(0xFF1B2838))));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 8, 8);
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("planner-undo-text"));
    label->setFont(m_look.font(14));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, m_look.text);
    label->setPalette(pal);
    auto *undo = plainButton(QStringLiteral("planner-undo"));
    undo->setText(t.pdfEditorUndo());
    undo->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:6px 12px;font-weight:700;}")
                            .arg(css(m_look.brand)));
    connect(undo, &QPushButton::clicked, this, [this] { m_state->runUndo(); });
    row->addWidget(label, 1);
    row->addWidget(undo);
    bar->setLayoutDirection(m_look.direction);
    const bool phone = m_state->layout() == PlannerLayout::phone;
    // Gives the host the bar's place for its current size. On a phone of 400 by 800 with a bar 52
    // high, the width is 368, the bottom 684 and the rectangle starts at 16, 632. At 1200 wide the
    // bar stops at 560 and starts at 320. Whether it is a phone is fixed when the bar is inserted.
    host->insert(bar, [bar, phone](const QSize &size) {
        const int w = qMin(560, size.width() - 32);
        const int h = bar->sizeHint().height();
        // On phones the bar keeps clear of the tab bar.
        const int bottom = size.height() - 16 - (phone ? 100 : 0);
        return QRect((size.width() - w) / 2, bottom - h, w, h);
    });
    m_undoBar = bar;
}

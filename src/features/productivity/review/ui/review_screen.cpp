/*
 * Shows one week for looking back on: focus and task totals, a chart by day, labels, goals, two
 * blocks of notes and the coach. ReviewWeekState holds the week; the widgets pass edits and
 * requests to it, and its signals queue a rebuild that throws the column away and makes it anew.
 * The constructor builds once and starts loading on the next turn of the event loop, while
 * loadTitles fetches the week's title and day names apart from the week's data. Work that waits
 * runs in detached coroutines that hold the screen by QPointer and test it after waiting.
 */
#include "features/productivity/review/ui/review_screen.h"

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/review/review_history.h"
#include "features/productivity/review/ui/review_coach_card.h"
#include "features/productivity/review/ui/review_history_sheet.h"
#include "features/productivity/review/ui/review_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/bar_labels.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("[Review] ");
constexpr int kMaxWidth = 720;

// Read at each call, so that a rebuild after a change of language uses the new one.
QString code()
{
    return LocaleProvider::currentLanguageCode();
}

QString number(qint64 n)
{
    return localDigits(QString::number(n), code());
}

QString duration(const AppLocalizations &t, qint64 seconds)
{
    return localDigits(formatFocusDuration(t, seconds), code());
}

QToolButton *iconButton(const ReviewLook &look, const QString &icon, const QString &tip, const QColor &color)
{
    auto *b = new QToolButton;
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The button has an icon and no text, so the tip also serves as its name for screen readers.
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(24, 24), color, 2.0)));
    b->setIconSize(QSize(24, 24));
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; }"));
    Q_UNUSED(look);
    return b;
}

// A card's head: its title and, at the end, an optional note.
QWidget *cardHead(const ReviewLook &look, const QString &title, const QString &note = QString())
{
    auto *w = new QWidget;
    QHBoxLayout *h = ReviewLook::row(w);
    h->addWidget(look.label(title, 16, QFont::Bold), 1);
    if (!note.isEmpty()) {
        QLabel *n = look.label(note, 13, QFont::Normal, look.dim);
        // The note stays on one line, and the title, which has the stretch, wraps in the width
        // left over.
        n->setWordWrap(false);
        h->addWidget(n);
    }
    return w;
}

// The change of the week's focus against the week before, "+12%", or none at 0 % or without a
// week before: reckoned as a month's against the month before.
std::optional<QString> changeText(qint64 now, qint64 before)
{
    return ReviewHistory::monthChange(now, before, code());
}

} // namespace

// Turns the date into ISO text, the form in which the week is passed to the state and to addDays,
// and supplies the app's own request function and sides. The other constructor takes these from
// its caller.
ReviewScreen::ReviewScreen(QDate week, QWidget *parent)
    : ReviewScreen(week.toString(Qt::ISODate), ReviewApi(silentApiRequest()), ReviewSides::app(), parent)
{
}

ReviewScreen::ReviewScreen(QString week, ReviewApi api, ReviewSides sides, QWidget *parent)
    : QWidget(parent)
    , m_state(new ReviewWeekState(std::move(api), std::move(week), std::move(sides), this))
{
    setObjectName(QStringLiteral("reviewScreen"));
    setLayoutDirection(ThemeLooks::direction());
    // The page itself must be able to take the keyboard focus: mousePressEvent moves it here from
    // an editor, and Escape then still reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    Icons::prepare({QStringLiteral("round/arrow_back"), QStringLiteral("round/access_time"), QStringLiteral("round/chevron_left"),
                    QStringLiteral("round/chevron_right"), QStringLiteral("round/favorite"), QStringLiteral("round/trending_up"),
                    QStringLiteral("round/auto_awesome"), QStringLiteral("round/lock"), QStringLiteral("round/insights"),
                    QStringLiteral("round/close"), QStringLiteral("round/add"), QStringLiteral("round/cloud_off")});
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    QVBoxLayout *layout = ReviewLook::column(this, 0);

    // The bar is built once and stays. What depends on the week goes into m_column below, which
    // rebuild() empties and fills.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 4);
    // layoutDirection() gives the direction set at the top of the constructor, so that call has to
    // come before the arrow is chosen.
    QToolButton *backButton = iconButton(look, Icons::forReading(QStringLiteral("round/arrow_back"), layoutDirection()),
                                         QString(), look.text);
    backButton->setObjectName(QStringLiteral("review-back"));
    connect(backButton, &QToolButton::clicked, this, &ReviewScreen::back);
    bar->addWidget(backButton);
    QLabel *title = look.label(t.reviewTitle(), 19, QFont::Bold);
    title->setWordWrap(false);
    bar->addWidget(title, 1);
    QToolButton *history = iconButton(look, QStringLiteral("round/access_time"), t.reviewHistory(), look.text);
    history->setObjectName(QStringLiteral("review-history"));
    connect(history, &QToolButton::clicked, this, &ReviewScreen::openHistory);
    bar->addWidget(history);
    layout->addLayout(bar);

    // The column, its layout and the scroll area must exist before rebuild() is called, because it
    // reads the scroll bar and empties the layout.
    m_column = new QWidget;
    m_columnLayout = ReviewLook::column(m_column, 14);
    m_scroll = ReviewLook::scrollingColumn(m_column, kMaxWidth, 4, 24);
    layout->addWidget(m_scroll, 1);

    // Both signals go through the queued rebuild, so if they arrive in the same turn the column is
    // built once.
    connect(m_state, &ReviewWeekState::changed, this, &ReviewScreen::scheduleRebuild);
    connect(m_state, &ReviewWeekState::linesReplaced, this, &ReviewScreen::scheduleRebuild);
    connect(m_state, &ReviewWeekState::noticed, this, &ReviewScreen::onNotice);
    // Called directly and not queued, so that the week bar is already there for the first frame.
    rebuild();
    // After the first frame, if still shown.
    QMetaObject::invokeMethod(this, [self = QPointer<ReviewScreen>(this)] {
        if (!self)
            return;
        // Neither call waits for the other: the title may arrive before the week's data or after
        // it, and each leads to its own rebuild.
        Detached::start(self->m_state->load(), kTag);
        self->loadTitles();
    }, Qt::QueuedConnection);
}

ReviewScreen::~ReviewScreen()
{
    // Closed with unsaved notes: one more silent try, which outlives the screen.
    if (m_state->dirty()) {
        // Without a parent the state escapes the deletion of the screen's children that follows
        // this destructor. From here on the coroutine owns it.
        m_state->setParent(nullptr);
        ReviewWeekState *state = m_state;
        // The state is handed over as a parameter and not as a capture. A coroutine copies its
        // parameters into its frame, while captures live in the lambda object, which is gone at
        // the end of this statement. The other coroutines here take the screen the same way.
        Detached::start([](ReviewWeekState *s) -> QCoro::Task<> {
            co_await s->save(true);
            // Deleted whether or not the save succeeded, since nobody else holds the state any
            // more.
            s->deleteLater();
        }(state), kTag);
    }
}

Route *ReviewScreen::route(QDate week)
{
    return new PageRoute(new ReviewScreen(week), QStringLiteral("review"));
}

void ReviewScreen::paintEvent(QPaintEvent *)
{
    // The look is read at each paint, so the background follows a theme change at once, while the
    // cards keep their colours until the next rebuild.
    ReviewLook::current().paintPage(this);
}

void ReviewScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Takes the same way as the back button, so that unsaved notes are dealt with before the
        // page closes.
        back();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Gets the presses that no child widget has accepted. isAncestorOf is false for the screen itself,
// so nothing happens when it already has the focus.
void ReviewScreen::mousePressEvent(QMouseEvent *event)
{
    // A tap on the page's empty parts takes the keyboard focus away.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void ReviewScreen::close()
{
    // Set before the route closes, so that a second Escape or tap on the back button meanwhile
    // does nothing in back().
    m_closing = true;
    // A screen that is not inside a route has nothing to close.
    if (Route *route = Route::of(this))
        route->close();
}

void ReviewScreen::back()
{
    if (m_closing)
        return;
    // The plain case closes at once, without a coroutine. Otherwise the state's leave() is
    // awaited, and its answer decides whether the page closes.
    if (m_state->mayClose()) {
        close();
        return;
    }
    QPointer<ReviewScreen> self(this);
    Detached::start([](QPointer<ReviewScreen> self) -> QCoro::Task<> {
        // Fetched before the first wait, while the screen is certain to exist: the task runs at
        // once up to its first co_await.
        ReviewWeekState *state = &self->state();
        const bool closeNow = co_await state->leave();
        // The screen may have been destroyed during the wait, so the pointer is tested before it
        // is used.
        if (self && closeNow)
            self->close();
    }(self), kTag);
}

// Turns each notice of the state into a toast. `resetsAt` is read for coachLimit alone; the other
// notices ignore it.
void ReviewScreen::onNotice(ReviewWeekState::Notice notice, const QDateTime &resetsAt)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    using N = ReviewWeekState::Notice;
    // The app's code "no" is passed to QLocale as "nb", while localDigits still gets the app's own
    // code.
    const auto dateOf = [](const QDateTime &at) {
        return localDigits(QLocale(code() == QLatin1String("no") ? QStringLiteral("nb") : code()).toString(at.date(), QLocale::ShortFormat), code());
    };
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // notice without a toast.
    switch (notice) {
    case N::saved:
        Haptics::lightImpact();
        ToastService::show(this, t.reviewSaved(), ToastIcon::success, 2000);
        break;
    case N::locked:
        ToastService::show(this, t.reviewAnsweredLocked(), ToastIcon::lock, 3000);
        break;
    case N::connectionFailed:
        ToastService::show(this, t.errorConnectionFailed(), ToastIcon::cloudOff, 3000);
        break;
    case N::coachLimit:
        ToastService::show(this, t.reviewCoachLimit(dateOf(resetsAt)), ToastIcon::tip, 4000);
        break;
    case N::coachLimitSoon:
        ToastService::show(this, t.reviewCoachLimitSoon(), ToastIcon::tip, 4000);
        break;
    case N::coachBusy:
        ToastService::show(this, t.reviewCoachBusy(), ToastIcon::tip, 4000);
        break;
    case N::coachUnusable:
        ToastService::show(this, t.reviewCoachUnusable(), ToastIcon::tip, 4000);
        break;
    case N::coachFailed:
        ToastService::show(this, t.reviewCoachFailed(), ToastIcon::tip, 4000);
        break;
    case N::addedToNextWeek:
        Haptics::lightImpact();
        ToastService::show(this, t.reviewAddedToNextWeek(), ToastIcon::success, 2000);
        break;
    }
}

void ReviewScreen::loadTitles()
{
    // Each call takes a new number, and an answer is used only if its number is still the latest.
    // Going two weeks on in quick succession starts calls 1 and 2; should 1 finish last, it is
    // dropped and the title of 2 stays.
    const int generation = ++m_titleGeneration;
    const QString week = m_state->week();
    QPointer<ReviewScreen> self(this);
    Detached::start([](QPointer<ReviewScreen> self, QString week, int generation) -> QCoro::Task<> {
        const QString language = code();
        // Qt counts the days from Monday = 1 to Sunday = 7; the remainder makes Sunday 0 and
        // leaves Monday at 1 and Saturday at 6.
        const int localeFirst = int(QLocale(language).firstDayOfWeek()) % 7;
        PlannerProvider &planner = AppState::get<PlannerProvider>();
        // The settings are read after this wait, because they decide which calendar the title is
        // written in.
        co_await planner.ensureLoaded();
        if (!self)
            co_return;
        const PlannerSettings settings = planner.settingsFor(language, localeFirst);
        CalendarRequest request;
        request.calendar = settings.calendar;
        request.locale = language;
        request.shift = settings.islamicShift;
        request.rangeFrom = week;
        // Both ends belong to the range: the first day plus 6 is the seventh and last day.
        request.rangeTo = addDays(week, 6);
        for (int i = 0; i < 7; ++i)
            request.shortOf << addDays(week, i);
        const CalendarText text = co_await PlannerCalendar::instance().describe(request);
        // Two checks after the wait: the screen may be gone, or a newer call may have taken over.
        if (!self || self->m_titleGeneration != generation)
            co_return;
        self->m_weekTitle = text.rangeTitle.value_or(QString());
        // Names are stored by date, so content() can look them up for the chart and the best day
        // without knowing which call brought them.
        for (int i = 0; i < 7; ++i)
            self->m_dayNames.insert(addDays(week, i), weekdayName(addDays(week, i), language));
        // The title label and the chart copied their texts when they were built, so they have to
        // be made again to show the new ones.
        self->scheduleRebuild();
    }(self, week, generation), kTag);
}

void ReviewScreen::scheduleRebuild()
{
    ReviewLook::rebuildLater(this, m_rebuildPending, [this] { rebuild(); });
}

// Makes the whole column anew from the state. As the widgets are replaced, anything the user would
// miss is noted first and put back at the end: the focused editor, its cursor and the scroll
// position.
void ReviewScreen::rebuild()
{
    // The editor with the keyboard focus comes back with its cursor.
    int focusBlock = -1, focusIndex = -1, cursor = 0;
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < m_editors[b].size(); ++i)
            if (m_editors[b][i] && m_editors[b][i]->hasFocus()) {
                focusBlock = b;
                focusIndex = i;
                cursor = m_editors[b][i]->cursorPosition();
            }
    // Has to be read before the column is emptied, since the scroll range shrinks with the
    // content.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // The lists point to editors that are about to be deleted; notesBlock fills them again, in the
    // order of the lines.
    m_editors[0].clear();
    m_editors[1].clear();
    ReviewLook::clear(m_columnLayout);
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    m_columnLayout->addWidget(weekBar());
    const auto &bundle = m_state->bundle();
    // A loaded week wins over the other two states, so its content stays visible during a further
    // load or after a failed one. The spinner and the failure card appear only while there is no
    // week to show.
    if (bundle) {
        m_columnLayout->addWidget(content());
    } else if (m_state->loading()) {
        auto *spinner = new ArcSpinner(look.brand, 28, 3, 2);
        spinner->setObjectName(QStringLiteral("review-loading"));
        m_columnLayout->addWidget(spinner, 0, Qt::AlignHCenter);
    } else if (m_state->failed()) {
        QWidget *box = look.panel();
        box->setObjectName(QStringLiteral("review-failed"));
        auto *l = static_cast<QVBoxLayout *>(box->layout());
        l->addWidget(look.icon(QStringLiteral("round/cloud_off"), 32, look.dim), 0, Qt::AlignHCenter);
        QLabel *text = look.label(t.errorConnectionFailed(), 14, QFont::Normal, look.dim);
        text->setAlignment(Qt::AlignCenter);
        l->addWidget(text);
        QPushButton *retry = look.outlinedButton(t.commonRetry());
        retry->setObjectName(QStringLiteral("review-retry"));
        connect(retry, &QPushButton::clicked, this, [this] { Detached::start(m_state->load(), kTag); });
        l->addWidget(retry, 0, Qt::AlignHCenter);
        m_columnLayout->addWidget(box);
    }
    // Takes up the spare height, so that a short column stays at the top.
    m_columnLayout->addStretch(1);
    // The line that had the focus may have been removed meanwhile, so its index is checked against
    // the new list.
    if (focusBlock >= 0 && focusIndex < m_editors[focusBlock].size() && m_editors[focusBlock][focusIndex]) {
        m_editors[focusBlock][focusIndex]->setFocus();
        m_editors[focusBlock][focusIndex]->setCursorPosition(cursor);
    }
    // The new widgets have not been laid out yet, and a value set now would be cut to the scroll
    // bar's present range. The queued call comes after that.
    QMetaObject::invokeMethod(this, [this, scrolled] { m_scroll->verticalScrollBar()->setValue(scrolled); }, Qt::QueuedConnection);
}

QWidget *ReviewScreen::weekBar()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *w = new QWidget;
    QHBoxLayout *h = ReviewLook::row(w);
    // `forward` means the later week in every language. Only the drawn arrow depends on the
    // reading direction, through forReading.
    const auto arrow = [&](bool forward) {
        const bool enabled = forward ? m_state->canGoForward() : m_state->canGoBack();
        QToolButton *b = iconButton(look, Icons::forReading(forward ? QStringLiteral("round/chevron_right") : QStringLiteral("round/chevron_left"), layoutDirection()),
                                    forward ? t.plannerNext() : t.plannerPrevious(), enabled ? look.dim : look.faint);
        b->setObjectName(forward ? QStringLiteral("review-next") : QStringLiteral("review-previous"));
        // The state sets the limits at both ends; at a limit the arrow stays in place, faint and
        // disabled, so the title does not shift.
        b->setEnabled(enabled);
        connect(b, &QToolButton::clicked, this, [this, forward] {
            // A week's key is its first day, so a step of 7 days leads to the first day of the
            // neighbouring week.
            const QString to = addDays(m_state->week(), forward ? 7 : -7);
            QPointer<ReviewScreen> self(this);
            // A rebuild during the wait deletes the clicked button, which is why the coroutine
            // holds the screen and nothing of the button.
            Detached::start([](QPointer<ReviewScreen> self, QString to) -> QCoro::Task<> {
                ReviewWeekState *state = &self->state();
                self->m_weekTitle.clear();
                const bool moved = co_await state->goWeek(to);
                if (self && moved)
                    self->loadTitles();
            }(self, to), kTag);
        });
        return b;
    };
    h->addWidget(arrow(false));
    // A title too long for the space between the arrows is shortened and does not wrap, which
    // keeps the bar one line high.
    auto *title = new ElidedLabel(m_weekTitle);
    title->setObjectName(QStringLiteral("review-week-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ThemeLooks::font(15, QFont::DemiBold));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, look.text);
    title->setPalette(pal);
    h->addWidget(title, 1);
    h->addWidget(arrow(true));
    return w;
}

// May be called only when the state has a bundle, which is dereferenced here without a test;
// rebuild() checks that first. The reference `b` serves this one build, so handlers that run later
// must go through m_state instead.
QWidget *ReviewScreen::content()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const WeekBundle &b = *m_state->bundle();
    auto *w = new QWidget;
    QVBoxLayout *col = ReviewLook::column(w, 14);

    // Hero: three tiles.
    {
        QWidget *hero = look.panel();
        hero->setObjectName(QStringLiteral("review-hero"));
        auto *l = static_cast<QVBoxLayout *>(hero->layout());
        l->addWidget(look.label(t.reviewHowWasWeek(), 20, QFont::Bold));
        l->addWidget(look.label(t.reviewHowWasWeekHint(), 13, QFont::Normal, look.dim));
        auto *tiles = new QHBoxLayout;
        tiles->setSpacing(10);
        // Each tile gets the same stretch and so the same share of the width. The stretch inside a
        // tile keeps label and value at the top when a neighbour has a note and it has none.
        const auto tile = [&](const QString &label, const QString &value, const QString &note) {
            auto *box = new QVBoxLayout;
            box->setSpacing(2);
            box->addWidget(look.label(label, 12, QFont::Normal, look.dim));
            QLabel *v = look.label(value, 18, QFont::Bold);
            v->setObjectName(QStringLiteral("review-tile-value"));
            box->addWidget(v);
            if (!note.isEmpty())
                box->addWidget(look.label(note, 11, QFont::Normal, look.dim));
            box->addStretch(1);
            tiles->addLayout(box, 1);
        };
        // Without a change to show, the tile simply has no note.
        const std::optional<QString> change = changeText(b.stats.focusSeconds, b.previous.focusSeconds);
        tile(t.reviewFocusTime(), duration(t, b.stats.focusSeconds), change ? t.reviewVsLastWeek(*change) : QString());
        // Counts of zero are left out: 2 left and 1 skipped give two texts joined by a dot, 2 left
        // and none skipped give one, and none of either gives no note.
        QStringList taskNotes;
        if (b.stats.tasks.left > 0)
            taskNotes << t.plannerLeftCount(number(b.stats.tasks.left));
        if (b.stats.tasks.skipped > 0)
            taskNotes << t.plannerSkippedCount(number(b.stats.tasks.skipped));
        tile(t.reviewTasks(), t.plannerDoneOf(number(b.stats.tasks.done), number(b.stats.tasks.planned)),
             taskNotes.join(QStringLiteral(" · ")));
        tile(t.focusPomodorosLabel(), number(b.stats.pomodoros), QString());
        l->addLayout(tiles);
        col->addWidget(hero);
    }

    // Focus by day.
    {
        QWidget *card = look.panel();
        auto *l = static_cast<QVBoxLayout *>(card->layout());
        // A week without focus keeps the card, with a sentence in place of an empty chart.
        if (b.stats.focusSeconds <= 0) {
            l->addWidget(look.label(t.reviewNoFocusYet(), 14, QFont::Normal, look.dim));
        } else {
            card->setObjectName(QStringLiteral("review-days"));
            QString best;
            if (b.stats.bestDay)
                best = t.reviewBestDay(m_dayNames.value(*b.stats.bestDay, *b.stats.bestDay));
            l->addWidget(cardHead(look, t.reviewFocusByDay(), best));
            auto *chart = new BarChart;
            chart->setObjectName(QStringLiteral("review-days-chart"));
            chart->setFixedHeight(130);
            BarChartSpec spec;
            BarSeries series;
            series.color = look.brand;
            for (const WeekDay &d : b.stats.days) {
                spec.labels << m_dayNames.value(d.date);
                series.values << double(d.seconds);
                // The best day is drawn in full and the others at 0.55; without a best day all
                // bars are at 0.55.
                series.opacities << (b.stats.bestDay && d.date == *b.stats.bestDay ? 1.0 : 0.55);
            }
            spec.series << series;
            ReviewLook::showTimeBars(chart, spec);
            l->addWidget(chart);
        }
        col->addWidget(card);
    }

    // By label: the rows with focus or planned tasks.
    {
        // Rows with neither focus nor planned tasks are dropped, and if none remain the card is
        // left out altogether.
        QList<ReviewLabelRow> rows;
        for (const ReviewLabelRow &r : b.stats.byLabel)
            if (r.focusSeconds > 0 || r.tasksPlanned > 0)
                rows << r;
        if (!rows.isEmpty()) {
            QWidget *card = look.panel();
            card->setObjectName(QStringLiteral("review-labels"));
            auto *l = static_cast<QVBoxLayout *>(card->layout());
            l->addWidget(cardHead(look, t.focusByLabel()));
            FocusProvider &focus = AppState::get<FocusProvider>();
            for (const ReviewLabelRow &r : rows) {
                // The label as it is now, if the focus provider still has it; a row can outlive
                // its label.
                const std::optional<FocusLabel> known = focus.labelById(r.labelUgid);
                // The colour stored with the row comes first, then the present label's, then a
                // neutral one suited to the theme. parseFocusColor can yield nothing, which leads
                // to the next choice.
                std::optional<QColor> color = parseFocusColor(r.color);
                if (!color && known)
                    color = parseFocusColor(known->color);
                const QColor dot = color.value_or(look.paper ? QColor(0xFFA1887F) : Colors::withOpacity(Qt::white, 0.35));
                // The name goes the other way round from the colour: the present label's name
                // comes before the one in the row, so a renamed label appears under its new name.
                // A row without an id means focus without a label; one with an id but no name
                // anywhere is shown as deleted.
                QString name = !r.labelUgid ? t.focusLabelNone()
                               : known      ? known->name
                               : r.name     ? *r.name
                                            : t.focusLabelDeleted();
                auto *row = new QHBoxLayout;
                auto *swatch = new QLabel;
                swatch->setFixedSize(10, 10);
                // A radius of 5 on a square of 10 makes a circle.
                swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(look.css(dot)));
                row->addWidget(swatch);
                row->addWidget(look.label(name, 14), 1);
                if (r.tasksPlanned > 0)
                    row->addWidget(look.label(t.plannerDoneOf(number(r.tasksDone), number(r.tasksPlanned)), 12, QFont::Normal, look.dim));
                row->addWidget(look.label(r.focusSeconds > 0 ? duration(t, r.focusSeconds) : QString(), 14, QFont::DemiBold));
                l->addLayout(row);
            }
            col->addWidget(card);
        }
    }

    // Goals.
    {
        QWidget *card = look.panel();
        card->setObjectName(QStringLiteral("review-goals"));
        auto *l = static_cast<QVBoxLayout *>(card->layout());
        l->addWidget(cardHead(look, t.reviewGoals()));
        // Without goals the card stays and offers a button that leads to where they are set.
        if (b.stats.goals.isEmpty()) {
            auto *hint = new QWidget;
            hint->setObjectName(QStringLiteral("review-goals-hint"));
            auto *hl = new QVBoxLayout(hint);
            hl->setContentsMargins(0, 0, 0, 0);
            hl->addWidget(look.label(t.reviewGoalsHint(), 13, QFont::Normal, look.dim));
            QPushButton *set = look.outlinedButton(t.reviewSetGoal(), QStringLiteral("round/tips_and_updates"));
            set->setObjectName(QStringLiteral("review-set-goal"));
            connect(set, &QPushButton::clicked, this, &ReviewScreen::setGoal);
            hl->addWidget(set, 0, Qt::AlignLeading);
            l->addWidget(hint);
        } else {
            for (const ReviewGoal &g : b.stats.goals) {
                QString detail;
                double progress = 0;
                // A daily goal is measured in days met out of 7: 5 days give 5 / 7 = 0.714 and a
                // bar value of 714. A missing count is taken as 0.
                if (g.period == QLatin1String("day")) {
                    detail = t.reviewGoalDays(number(g.daysMet.value_or(0)), number(7));
                    progress = double(g.daysMet.value_or(0)) / 7.0;
                } else {
                    // The test keeps a goal of 0 seconds from being divided by. 5400 seconds of a
                    // goal of 7200 give 0.75.
                    progress = g.goalSeconds > 0 ? double(g.weekSeconds) / double(g.goalSeconds) : 0;
                    // Whether a weekly goal is reached comes from the data and is not worked out
                    // from the progress. If not, the rest is shown: 7200 - 5400 = 1800 seconds.
                    // The upper bound is kept at 0 or more because std::clamp needs its bounds in
                    // order. Any other period is worded as a month's share, and its bar compares
                    // this week's focus with the whole goal.
                    if (g.period == QLatin1String("week"))
                        detail = g.reached.value_or(false)
                                     ? t.reviewGoalReached()
                                     : t.reviewGoalShort(duration(t, std::clamp<qint64>(g.goalSeconds - g.weekSeconds, 0, std::max<qint64>(g.goalSeconds, 0))));
                    else
                        detail = t.reviewGoalMonthShare(duration(t, g.weekSeconds));
                }
                auto *row = new QHBoxLayout;
                // A goal without a name is shown as belonging to a deleted timer.
                row->addWidget(look.label(g.name.value_or(t.focusDeletedTimer()), 14, QFont::DemiBold), 1);
                row->addWidget(look.label(detail, 12, QFont::Normal, look.dim));
                l->addLayout(row);
                auto *bar = new QProgressBar;
                bar->setRange(0, 1000);
                // The bar counts in thousandths, and progress beyond the goal leaves it full.
                bar->setValue(int(std::clamp(progress, 0.0, 1.0) * 1000));
                bar->setTextVisible(false);
                bar->setFixedHeight(6);
                bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; } QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                       .arg(look.css(look.border), look.css(look.brand)));
                l->addWidget(bar);
            }
        }
        col->addWidget(card);
    }

    // The order in which the two blocks are built does not matter for m_editors, since each fills
    // a list of its own.
    col->addWidget(notesBlock(ReviewWeekState::Block::wentWell));
    col->addWidget(notesBlock(ReviewWeekState::Block::toImprove));
    col->addWidget(coachArea());
    if (b.week.feedback) {
        // The card is told which suggestions were already added, so that this survives a rebuild;
        // a new choice goes straight to the state.
        auto *card = new CoachCard(*b.week.feedback, m_state->addedSuggestions(),
                                   [this](const QString &s) { m_state->addToNextWeek(s); });
        col->addWidget(card);
    }
    QPushButton *history = look.outlinedButton(t.reviewPastWeeksProgress(), QStringLiteral("round/insights"));
    history->setObjectName(QStringLiteral("review-open-history"));
    connect(history, &QPushButton::clicked, this, &ReviewScreen::openHistory);
    col->addWidget(history);
    return w;
}

QWidget *ReviewScreen::notesBlock(ReviewWeekState::Block block)
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool wentWell = block == ReviewWeekState::Block::wentWell;
    // Index 0 is "went well" and 1 is "to improve". The add button's handler below uses the same
    // numbering, so the two must change together.
    const int b = wentWell ? 0 : 1;
    const QColor accent = wentWell ? kReviewGreen : kReviewAmber;
    // A locked week shows its notes with a lock in the head, and without the buttons to add or
    // remove lines.
    const bool locked = m_state->locked();
    QWidget *card = look.panel();
    card->setObjectName(wentWell ? QStringLiteral("review-went-well") : QStringLiteral("review-to-improve"));
    auto *l = static_cast<QVBoxLayout *>(card->layout());
    auto *head = new QHBoxLayout;
    head->addWidget(look.icon(wentWell ? QStringLiteral("round/favorite") : QStringLiteral("round/trending_up"), 20, accent));
    head->addWidget(look.label(wentWell ? t.reviewWentWell() : t.reviewToImprove(), 16, QFont::Bold), 1);
    if (locked)
        head->addWidget(look.icon(QStringLiteral("round/lock"), 16, look.dim));
    l->addLayout(head);
    const QStringList lines = m_state->lines(block);
    // The handlers below keep the line's index, which is right only while these rows match the
    // state's lines. Adding or removing a line therefore calls for a rebuild.
    for (int i = 0; i < lines.size(); ++i) {
        auto *row = new QHBoxLayout;
        auto *edit = new QLineEdit(lines[i]);
        edit->setObjectName(QStringLiteral("review-line"));
        edit->setMaxLength(ReviewWeekState::kMaxLineLength);
        edit->setPlaceholderText(wentWell ? t.reviewWentWellHint() : t.reviewToImproveHint());
        // Read-only and not disabled, so the text can still be selected and copied.
        edit->setReadOnly(locked);
        edit->setFont(ThemeLooks::font(14));
        edit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 8px 10px; }")
                                .arg(look.css(look.text), look.css(Colors::withOpacity(look.text, 0.04)), look.css(Colors::withOpacity(accent, 0.5))));
        // textEdited fires for the user's typing and not for text set by code, so filling the
        // editors never writes back to the state.
        connect(edit, &QLineEdit::textEdited, this, [this, block, i](const QString &text) { m_state->setLine(block, i, text); });
        row->addWidget(edit, 1);
        m_editors[b] << edit;
        // A single empty line has nothing to remove and gets no button. A single line with text
        // has one, and with two or more lines each has one, even when empty.
        if (!locked && (lines.size() > 1 || !lines[i].isEmpty())) {
            QToolButton *remove = iconButton(look, QStringLiteral("round/close"), QString(), look.dim);
            remove->setObjectName(QStringLiteral("review-remove-line"));
            connect(remove, &QToolButton::clicked, this, [this, block, i] { m_state->removeLine(block, i); });
            row->addWidget(remove);
        }
        l->addLayout(row);
    }
    // At the limit the button disappears and is not merely disabled.
    if (!locked && lines.size() < m_state->maxLines(block)) {
        auto *add = new QPushButton(QIcon(Icons::pixmap(QStringLiteral("round/add"), QSizeF(18, 18), accent, 2.0)), t.reviewAddLine());
        add->setObjectName(QStringLiteral("review-add-line"));
        add->setCursor(Qt::PointingHandCursor);
        add->setFlat(true);
        add->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 4px; }").arg(look.css(accent)));
        connect(add, &QPushButton::clicked, this, [this, block] {
            m_state->addLine(block);
            // The new line's editor is made by a rebuild, which is itself queued. Queued calls run
            // in order, so a rebuild set off by addLine comes first and last() is then the new
            // editor.
            QMetaObject::invokeMethod(this, [this, block] {
                const int b = block == ReviewWeekState::Block::wentWell ? 0 : 1;
                if (!m_editors[b].isEmpty() && m_editors[b].last())
                    m_editors[b].last()->setFocus();
            }, Qt::QueuedConnection);
        });
        l->addWidget(add, 0, Qt::AlignLeading);
    }
    return card;
}

// Like content(), needs a loaded bundle. Shows either a note that the week is locked or the
// buttons with what is left of the coach's allowance.
QWidget *ReviewScreen::coachArea()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const WeekBundle &b = *m_state->bundle();
    auto *w = new QWidget;
    QVBoxLayout *col = ReviewLook::column(w, 8);
    // The answer depends on the app's language: a week can be closed to questions in one and open
    // in another. When closed, the save button and the usage line are left out too.
    if (!b.week.canAskIn(code())) {
        QWidget *box = look.panel();
        box->setObjectName(QStringLiteral("review-answered-locked"));
        auto *h = new QHBoxLayout;
        h->addWidget(look.icon(QStringLiteral("round/lock"), 18, look.dim));
        h->addWidget(look.label(t.reviewAnsweredLocked(), 13, QFont::Normal, look.dim), 1);
        static_cast<QVBoxLayout *>(box->layout())->addLayout(h);
        col->addWidget(box);
        return w;
    }
    // Feedback that exists while asking is still possible means an answer in another language,
    // hence the different wording.
    auto *coach = new CoachButton(b.week.feedback ? t.reviewAskInThisLanguage() : t.reviewAskCoach(), t.reviewCoachThinking());
    coach->setObjectName(QStringLiteral("review-ask-coach"));
    coach->setBusy(m_state->asking());
    // Disabled when no questions are left and also while one is being answered, so that a second
    // click cannot start another.
    coach->setEnabled(b.ai.remaining > 0 && !m_state->asking());
    connect(coach, &CoachButton::clicked, this, [this] { Detached::start(m_state->ask(), kTag); });
    // Once there is feedback, saving is no longer offered and the coach button stands alone.
    if (b.week.feedback) {
        col->addWidget(coach);
    } else {
        QPushButton *save = look.outlinedButton(t.commonSave());
        save->setObjectName(QStringLiteral("review-save"));
        save->setEnabled(!m_state->saving());
        connect(save, &QPushButton::clicked, this, [this] { Detached::start(m_state->save(), kTag); });
        // Side by side needs a screen at least 452 wide and a small font no taller than 22.5; a
        // larger text size stacks the buttons even on a wide screen. Both are measured when the
        // area is built.
        const bool row = width() >= 420 + 32 && QFontMetricsF(ThemeLooks::font(10)).height() <= 15 * 1.5;
        if (row) {
            auto *h = new QHBoxLayout;
            h->addWidget(save);
            h->addWidget(coach, 1);
            col->addLayout(h);
        } else {
            // Stacked, the coach button comes first; side by side, it stands second and takes the
            // spare width.
            col->addWidget(coach);
            col->addWidget(save);
        }
    }
    QString usage;
    // With nothing left, the line names the day the allowance returns if that is known, and
    // otherwise says so in general terms. With some left, it gives the number left and the limit.
    if (b.ai.remaining <= 0)
        usage = b.ai.resetsAt ? t.reviewCoachLimit(localDigits(QLocale(code()).toString(b.ai.resetsAt->date(), QLocale::ShortFormat), code()))
                              : t.reviewCoachLimitSoon();
    else
        usage = t.reviewCoachLeft(number(b.ai.remaining), number(b.ai.limit));
    QLabel *usageLine = look.label(usage, 12, QFont::Normal, look.dim);
    usageLine->setObjectName(QStringLiteral("review-coach-usage"));
    usageLine->setAlignment(Qt::AlignCenter);
    col->addWidget(usageLine);
    QLabel *privacy = look.label(t.reviewCoachPrivacy(), 11, QFont::Normal, look.faint);
    privacy->setAlignment(Qt::AlignCenter);
    col->addWidget(privacy);
    return w;
}

void ReviewScreen::openHistory()
{
    QPointer<ReviewScreen> self(this);
    Detached::start([](QPointer<ReviewScreen> self) -> QCoro::Task<> {
        ReviewWeekState *state = &self->state();
        ReviewApi api(silentApiRequest());
        // The sheet gets the present week as its start and the week on screen as the current one.
        // The wait lasts until the sheet closes.
        const std::optional<QString> picked = co_await ReviewHistorySheet::show(self, api, state->thisWeek(), state->week());
        // No answer means the sheet was closed without a choice. Picking the week already shown
        // changes nothing and leaves its title alone.
        if (!self || !picked || *picked == self->m_state->week())
            co_return;
        self->m_weekTitle.clear();
        const bool moved = co_await self->m_state->goWeek(*picked);
        if (moved && self)
            self->loadTitles();
    }(self), kTag);
}

void ReviewScreen::setGoal()
{
    // The timers' goals are edited on the focus screen; the week reloads once it is back.
    QPointer<ReviewScreen> self(this);
    Detached::start([](QPointer<ReviewScreen> self) -> QCoro::Task<> {
        // Where no such route is registered, the push is skipped and the week is just synced and
        // reloaded.
        if (NamedRoutes::has(QStringLiteral("/menu-bar/focus")))
            co_await NamedRoutes::push(self, QStringLiteral("/menu-bar/focus"));
        if (!self)
            co_return;
        // The focus data is synced first and the week is asked for afterwards, so that the reload
        // follows the goals just edited.
        co_await AppState::get<FocusProvider>().syncNow();
        // Tested again, because the screen can be closed during this wait as well.
        if (!self)
            co_return;
        co_await self->m_state->reloadAfterGoals();
    }(self), kTag);
}

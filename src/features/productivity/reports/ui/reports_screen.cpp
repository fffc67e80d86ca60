/*
 * Shows the focus reports page from one ReportsState. Controls write to the state, its changed
 * signal schedules a rebuild, and rebuild() empties the column and makes the cards again from what
 * the state then holds, so widgets keep no data of their own. What must outlive a rebuild, such as
 * the rows' entry times, sits in the view. Loading, deleting and opening other pages run as
 * detached coroutines that hold the view through a QPointer and test it before using it again
 * after a wait. The tile grid and the screen that hosts the view as a route come last.
 */
#include "features/productivity/reports/ui/reports_screen.h"

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "features/productivity/common/sync_errors.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/reports/ui/reports_fade_in.h"
#include "features/productivity/review/ui/review_coach_button.h"
#include "features/productivity/review/ui/review_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/bar_labels.h"
#include "widgets/common/charts/chart_palette.h"
#include "widgets/common/charts/ring_chart.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/theme_look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("[Review] ");

QString code()
{
    return LocaleProvider::currentLanguageCode();
}

// Any time at all shows as at least a minute.
QString duration(const AppLocalizations &t, qint64 seconds)
{
    // 45 seconds goes on as 60, while 0 stays 0 and 60 or more is passed unchanged.
    return localDigits(formatFocusDuration(t, seconds > 0 && seconds < 60 ? 60 : seconds), code());
}

// Names may be in another script than the language: they keep to the reading start.
void alignLeading(QLabel *label)
{
    // AlignAbsolute stops Qt from mirroring left and right by itself, which would turn the side
    // chosen here round again in a right-to-left label. The callers align a label before they put
    // it in the page, so its own direction may not be the page's yet and the theme's is asked as
    // well.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (label->layoutDirection() == Qt::RightToLeft || ThemeLooks::direction() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

// The icon is painted once, in the colour for the enabled state given here. Changing that state on
// the finished button would leave the old tint, so the page makes a new button at the next rebuild
// instead.
QToolButton *arrowButton(const ReviewLook &look, const QString &icon, const QString &name, bool enabled, QWidget *context)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setEnabled(enabled);
    b->setIcon(QIcon(Icons::pixmap(Icons::forReading(icon, context->layoutDirection()), QSizeF(24, 24), enabled ? look.dim : look.faint, 2.0)));
    b->setIconSize(QSize(24, 24));
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; }"));
    return b;
}

QColor seriesColor(int i)
{
    static const QColor colors[] = {QColor(0xFF60A5FA), QColor(0xFFF472B6), QColor(0xFFFBBF24), QColor(0xFF34D399),
                                    QColor(0xFFA78BFA), QColor(0xFFF87171), QColor(0xFF2DD4BF)};
    // The index wraps round, so entry 7 gets the colour of entry 0. It must not be negative.
    return colors[i % 7];
}

} // namespace

// An empty onBack is allowed and leaves the back button out of the header. The state is a child of
// the view and goes with it, which is why coroutines have to test the view before they reach for
// the state again.
ReportsView::ReportsView(std::function<void()> onBack, int bottomPadding, QWidget *parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_state(new ReportsState(AppState::get<FocusProvider>(), ReportsState::appCalendar(), ReviewApi(silentApiRequest()), this))
{
    setObjectName(QStringLiteral("reportsView"));
    // Has to run before the first rebuild(), because sessionsCard() measures the rows' entrances
    // on this clock.
    m_clock.start();
    setLayoutDirection(ThemeLooks::direction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    m_column = ReviewLook::column(column, 14);
    m_scroll = ReviewLook::scrollingColumn(column, 860, 8, bottomPadding, ReviewLook::Transparency::sheet);
    layout->addWidget(m_scroll);
    connect(m_state, &ReportsState::changed, this, &ReportsView::scheduleRebuild);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportsView::maybeLoadMore);
    // The first build needs m_column and m_scroll to be set. It gives the page its controls at
    // once, with a spinner in place of the figures while there are no stats and no failure.
    rebuild();
    // Queued, so the loading starts from the event loop once the constructor has returned. The
    // history and the stats are started side by side, and neither waits for the other.
    QMetaObject::invokeMethod(this, [self = QPointer<ReportsView>(this)] {
        if (!self)
            return;
        Detached::start(self->state().loadHistory(), kTag);
        // The view is passed as a parameter and not captured: parameters are copied into the
        // coroutine's frame, while captures live in the lambda object, which is gone after this
        // statement although the coroutine is still waiting. The second load starts only when the
        // first has ended and the view still exists.
        Detached::start([](QPointer<ReportsView> self) -> QCoro::Task<> {
            ReportsState *state = &self->state();
            co_await state->load(false);
            if (self)
                co_await self->state().load(true);
        }(self), kTag);
    }, Qt::QueuedConnection);
}

void ReportsView::paintEvent(QPaintEvent *)
{
    ReviewLook::current().paintPage(this);
}

// Widths are left to the layouts except when the window, not the view, crosses 600. m_narrow holds
// the side that the last rebuild saw, so dragging from 900 to 700 rebuilds nothing and going on to
// 599 rebuilds once more.
void ReportsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The year's labels thin out below 600 wide.
    if ((window()->width() < 600) != m_narrow)
        scheduleRebuild();
}

void ReportsView::scheduleRebuild()
{
    // m_rebuildPending is shared with maybeLoadMore(), which asks for no further page while it is
    // set.
    ReviewLook::rebuildLater(this, m_rebuildPending, [this] { rebuild(); });
}

// Builds from top to bottom in the order shown. The header, period bar, filters, review card and
// clear control do not depend on stats, so the page can still be used while loading or after a
// failure.
void ReportsView::rebuild()
{
    ReviewLook::clear(m_column);
    m_column->addWidget(header());
    m_column->addWidget(periodBar());
    m_column->addWidget(filters());
    // The totals, growth and where-time-went cards read the state's optional values without
    // testing them, so they may be built only behind this check. Without stats, a failed load
    // gives the message and anything else the spinner.
    if (!m_state->stats()) {
        const ReviewLook look = ReviewLook::current();
        if (m_state->failed()) {
            QLabel *failed = look.label(CurrentTexts::of(this).errorConnectionFailed(), 14, QFont::Normal, look.dim);
            failed->setObjectName(QStringLiteral("reports-failed"));
            failed->setAlignment(Qt::AlignCenter);
            m_column->addWidget(failed);
        } else {
            m_column->addWidget(new ArcSpinner(look.brand, 28, 3, 2), 0, Qt::AlignHCenter);
        }
    } else {
        m_column->addWidget(totals());
        m_column->addWidget(growth());
        m_column->addWidget(whereTimeWent());
    }
    m_column->addWidget(reviewCard());
    if (m_state->stats())
        m_column->addWidget(sessionsCard());
    m_column->addWidget(clearControl(), 0, Qt::AlignHCenter);
    m_column->addStretch(1);
    m_narrow = window()->width() < 600;
    // A page that left little below the view asks for the next one.
    QMetaObject::invokeMethod(this, [self = QPointer<ReportsView>(this)] {
        if (self)
            self->maybeLoadMore();
    }, Qt::QueuedConnection);
}

QWidget *ReportsView::header()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *w = new QWidget;
    QHBoxLayout *h = ReviewLook::row(w);
    if (m_onBack) {
        QToolButton *back = arrowButton(look, QStringLiteral("round/arrow_back"), QStringLiteral("reports-back"), true, this);
        connect(back, &QToolButton::clicked, this, [this] { m_onBack(); });
        h->addWidget(back);
    }
    QLabel *title = look.label(t.reportsTitle(), 20, QFont::Bold);
    title->setWordWrap(false);
    h->addWidget(title, 1);
    const std::pair<ReportsPeriod, QString> periods[] = {
        {ReportsPeriod::week, t.plannerWeek()}, {ReportsPeriod::month, t.plannerMonth()}, {ReportsPeriod::year, t.reportsYear()}};
    for (const auto &[period, label] : periods) {
        auto *b = new QPushButton(label);
        b->setObjectName(QStringLiteral("reports-period-%1").arg(int(period)));
        b->setCursor(Qt::PointingHandCursor);
        const bool selected = m_state->period() == period;
        QColor tint = look.brand;
        // An unselected period gets a fully transparent tint, so all three buttons share one style
        // sheet with the same border and padding and differ just in colours and font weight.
        tint.setAlphaF(selected ? (look.paper ? 0.16 : 0.22) : 0.0);
        b->setFont(ThemeLooks::font(13, selected ? QFont::Bold : QFont::Normal));
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 6px 12px; }")
                             .arg(look.css(selected ? look.text : look.dim), look.css(tint), look.css(look.border)));
        // A plain copy for the lambda to hold. Structured bindings could not be captured before
        // C++20, and the click comes long after the loop's array is gone.
        const ReportsPeriod p = period;
        connect(b, &QPushButton::clicked, this, [this, p] {
            Haptics::selectionClick();
            m_state->setPeriod(p);
        });
        h->addWidget(b);
    }
    return w;
}

// Without a range the title is empty and the previous arrow is off, as there is nothing to step
// back from. While the state is at today the next arrow is off and the today button is left out,
// so this bar offers no step past the present period.
QWidget *ReportsView::periodBar()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *w = new QWidget;
    QHBoxLayout *h = ReviewLook::row(w);
    QToolButton *prev = arrowButton(look, QStringLiteral("round/chevron_left"), QStringLiteral("reports-previous"), m_state->range().has_value(), this);
    prev->setToolTip(t.plannerPrevious());
    connect(prev, &QToolButton::clicked, this, [this] {
        Haptics::selectionClick();
        Detached::start(m_state->step(-1), kTag);
    });
    h->addWidget(prev);
    auto *title = new ElidedLabel(m_state->range() ? m_state->range()->title : QString());
    title->setObjectName(QStringLiteral("reports-range-title"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ThemeLooks::font(15, QFont::DemiBold));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, look.text);
    title->setPalette(pal);
    h->addWidget(title, 1);
    QToolButton *next = arrowButton(look, QStringLiteral("round/chevron_right"), QStringLiteral("reports-next"), !m_state->atToday(), this);
    next->setToolTip(t.plannerNext());
    connect(next, &QToolButton::clicked, this, [this] {
        Haptics::selectionClick();
        Detached::start(m_state->step(1), kTag);
    });
    h->addWidget(next);
    if (!m_state->atToday()) {
        QPushButton *today = look.outlinedButton(t.todoToday());
        today->setObjectName(QStringLiteral("reports-today"));
        connect(today, &QPushButton::clicked, this, [this] { m_state->toToday(); });
        h->addWidget(today);
    }
    return w;
}

QWidget *ReportsView::filters()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    FocusProvider &focus = AppState::get<FocusProvider>();
    auto *w = new QWidget;
    QHBoxLayout *h = ReviewLook::row(w);
    const QString style = QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 6px 10px; }")
                              .arg(look.css(look.text), look.css(look.card), look.css(look.border));
    auto *labels = new QComboBox;
    labels->setObjectName(QStringLiteral("reports-label-filter"));
    labels->setStyleSheet(style);
    // The item data is the filter itself: empty for everything, label:none for time without a
    // label, otherwise the label's id. The entry for everything must stay first, because index 0
    // is the fallback when the current filter is not in the list.
    labels->addItem(t.reportsAllLabels(), QString());
    labels->addItem(t.focusLabelNone(), QStringLiteral("label:none"));
    for (const FocusLabel &l : focus.labels())
        labels->addItem(l.name, l.labelUgid);
    // Being unlabelled is a state of its own and is asked first; the label filter counts only when
    // that is not set.
    const QString labelValue = m_state->unlabelled() ? QStringLiteral("label:none") : m_state->labelFilter().value_or(QString());
    // A filter whose label is gone is dropped.
    if (labels->findData(labelValue) < 0)
        QMetaObject::invokeMethod(this, [this] { m_state->setLabelFilter(QString()); }, Qt::QueuedConnection);
    // findData gives -1 for a label that is gone, which becomes 0 here, so the box already shows
    // all labels while the queued reset is still on its way.
    labels->setCurrentIndex(std::max(0, labels->findData(labelValue)));
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the box during a rebuild does not write the filter back to the state.
    connect(labels, &QComboBox::activated, this, [this, labels](int i) { m_state->setLabelFilter(labels->itemData(i).toString()); });
    h->addWidget(labels, 1);
    auto *timers = new QComboBox;
    timers->setObjectName(QStringLiteral("reports-timer-filter"));
    timers->setStyleSheet(style);
    timers->addItem(t.reportsAllTimers(), QString());
    for (const FocusTimer &timer : focus.timers())
        timers->addItem(focusTimerTitle(timer), timer.timerUgid);
    const QString timerValue = m_state->timerFilter().value_or(QString());
    // Same rule as for labels. The reset is queued because this runs in the middle of a rebuild,
    // and the cards built after the filters should read the same state as those before them.
    if (timers->findData(timerValue) < 0)
        QMetaObject::invokeMethod(this, [this] { m_state->setTimerFilter(QString()); }, Qt::QueuedConnection);
    timers->setCurrentIndex(std::max(0, timers->findData(timerValue)));
    connect(timers, &QComboBox::activated, this, [this, timers](int i) { m_state->setTimerFilter(timers->itemData(i).toString()); });
    h->addWidget(timers, 1);
    return w;
}

QWidget *ReportsView::totals()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const FocusStats &s = *m_state->stats();
    const ReportsRange &r = *m_state->range();
    auto *grid = new ReportsTileGrid;
    grid->setObjectName(QStringLiteral("reports-totals"));
    const auto tile = [&](const QString &name, const QString &label, const QString &value, const QString &note, const QColor &noteColor) {
        QWidget *card = look.panel();
        card->setObjectName(name);
        // The cast relies on panel() giving its card a QVBoxLayout. The other cards make the same
        // assumption, so a different layout there would break each of them.
        auto *l = static_cast<QVBoxLayout *>(card->layout());
        l->addWidget(look.label(label, 12, QFont::Normal, look.dim));
        l->addWidget(look.label(value, 18, QFont::Bold));
        if (!note.isEmpty())
            l->addWidget(look.label(note, 11, QFont::DemiBold, noteColor));
        l->addStretch(1);
        grid->addTile(card);
    };
    // Empty when there is no percentage to give, and the tile then has no note line at all.
    const std::optional<qint64> change = Reports::percentChange(s.focusSeconds, m_state->prevSeconds());
    tile(QStringLiteral("reports-total"), t.reviewFocusTime(), duration(t, s.focusSeconds),
         change ? t.reportsVsBefore(ReviewLook::signedPercent(*change)) : QString(),
         change && *change > 0 ? kReviewGreen : QColor(0xFFF87171));
    const QString today = m_state->today();
    // Counts only the days that have come so far, both ends included. In a week seen on its third
    // day the ends are 2 apart, which makes 3 days, so 3 hours of focus average 1 hour; a past
    // week divides by all 7. The lower bound of 1 keeps the division valid when the period starts
    // after today. The days are compared as text, so they must be written in a form that sorts by
    // date.
    const qint64 days = std::max<qint64>(1, diffDays(r.from, std::min(today, r.to)) + 1);
    // Whole-number division drops the fraction of a second.
    tile(QStringLiteral("reports-average"), t.reportsDailyAverage(), duration(t, s.focusSeconds / days), QString(), look.dim);
    tile(QStringLiteral("reports-sessions"), t.focusSessionsLabel(), localDigits(QString::number(s.focusSessions), code()), QString(), look.dim);
    tile(QStringLiteral("reports-pomodoros"), t.focusPomodorosLabel(), localDigits(QString::number(s.completedPomodoros), code()), QString(), look.dim);
    return grid;
}

QWidget *ReportsView::growth()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const ReportsRange &r = *m_state->range();
    QWidget *card = look.panel();
    card->setObjectName(QStringLiteral("reports-growth"));
    auto *l = static_cast<QVBoxLayout *>(card->layout());
    l->addWidget(look.label(t.reportsGrowth(), 16, QFont::Bold));
    auto *chart = new BarChart;
    chart->setObjectName(QStringLiteral("reports-growth-chart"));
    chart->setFixedHeight(170);
    BarChartSpec spec;
    BarSeries series;
    series.color = look.brand;
    const QList<qint64> seconds = m_state->bucketSeconds();
    const QString today = m_state->today();
    for (int i = 0; i < r.buckets.size(); ++i) {
        spec.labels << r.buckets[i].label;
        // value() gives 0 past the end of the list, so a bucket that has no figure yet becomes an
        // empty bar, and the values stay as many as the labels.
        series.values << double(seconds.value(i));
        // Both ends belong to the bucket. The one that holds today is drawn at full strength and
        // the others at 0.55, so in a past period, where no bucket holds today, the bars are all
        // dimmed.
        const bool current = r.buckets[i].from <= today && today <= r.buckets[i].to;
        series.opacities << (current ? 1.0 : 0.55);
    }
    // The labels depend on the window's width, which is the reason resizeEvent() asks for a
    // rebuild at its threshold.
    spec.labels = Reports::axisLabels(spec.labels, window()->width());
    spec.series << series;
    ReviewLook::showTimeBars(chart, spec);
    l->addWidget(chart);
    return card;
}

QWidget *ReportsView::whereTimeWent()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const FocusStats &s = *m_state->stats();
    QWidget *card = look.panel();
    card->setObjectName(QStringLiteral("reports-where"));
    auto *l = static_cast<QVBoxLayout *>(card->layout());
    l->addWidget(look.label(t.reportsWhereTimeWent(), 16, QFont::Bold));
    // With no time there is nothing to divide into sections, so the card ends after a short text,
    // without ring, legend or timer list.
    if (s.focusSeconds <= 0) {
        QLabel *none = look.label(t.reportsNoFocus(), 14, QFont::Normal, look.dim);
        none->setObjectName(QStringLiteral("reports-no-focus"));
        l->addWidget(none);
        return card;
    }
    auto *row = new QHBoxLayout;
    auto *ring = new RingChart;
    ring->setObjectName(QStringLiteral("reports-ring"));
    ring->setFixedSize(160, 160);
    RingChartSpec spec;
    spec.holeRatio = 0.62;
    spec.gapDegrees = 2;
    spec.centreText = duration(t, s.focusSeconds);
    FocusProvider &focus = AppState::get<FocusProvider>();
    auto *legend = new QVBoxLayout;
    // Entries without time are skipped but still use up their index, so a fallback colour belongs
    // to the position in byLabel and not to the position in the ring.
    for (int i = 0; i < s.byLabel.size(); ++i) {
        const FocusStatsLabel &label = s.byLabel[i];
        if (label.focusSeconds <= 0)
            continue;
        const std::optional<FocusLabel> known = focus.labelById(label.labelUgid);
        // The colour recorded in the stats comes first, then the label's present one, then a fixed
        // series colour. A text that does not parse counts as missing and falls through to the
        // next.
        const QColor color = parseFocusColor(label.color).value_or(parseFocusColor(known ? known->color : std::nullopt).value_or(seriesColor(i)));
        // The name goes the other way round from the colour: the label's present name wins over
        // the one in the stats, so a renamed label shows its new name. A label that is no longer
        // known keeps the recorded name, or is called deleted if there is none.
        const QString name = !label.labelUgid ? t.focusLabelNone() : known ? known->name : label.name.value_or(t.focusLabelDeleted());
        spec.slices << RingSlice{double(label.focusSeconds), color, name, QString(), QString(), false};
        // Entries past the sixth keep their sections and leave the legend.
        if (spec.slices.size() > Reports::kLegendLines)
            continue;
        auto *line = new QHBoxLayout;
        auto *dot = new QLabel;
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(look.css(color)));
        line->addWidget(dot);
        QLabel *named = look.label(name, 14);
        named->setObjectName(QStringLiteral("reports-legend-line"));
        alignLeading(named);
        line->addWidget(named, 1);
        line->addWidget(look.label(duration(t, label.focusSeconds), 14, QFont::DemiBold));
        legend->addLayout(line);
    }
    // The count is of the slices drawn, including those left out of the legend, and not of
    // byLabel, so entries without time do not swell the overflow.
    if (const std::optional<QString> more = Reports::legendOverflow(int(spec.slices.size()), code())) {
        QLabel *rest = look.label(*more, 14, QFont::DemiBold, look.dim);
        rest->setObjectName(QStringLiteral("reports-legend-more"));
        legend->addWidget(rest);
    }
    ring->setSpec(spec);
    row->addWidget(ring);
    row->addLayout(legend, 1);
    l->addLayout(row);

    l->addWidget(look.label(t.focusByTimer(), 14, QFont::Bold, look.dim));
    // Unlike the legend this list has no limit: each timer with time gets a line, removed ones
    // too.
    for (int i = 0; i < s.byTimer.size(); ++i) {
        const FocusStatsTimer &timer = s.byTimer[i];
        if (timer.focusSeconds <= 0)
            continue;
        auto *line = new QHBoxLayout;
        QString name = timer.name.value_or(t.focusDeletedTimer());
        // An emoji of blanks only is treated as none, so the name does not start with a stray
        // space. The deleted tag is added last and ends up behind both emoji and name.
        if (timer.emoji && !timer.emoji->trimmed().isEmpty())
            name = timer.emoji->trimmed() + u' ' + name;
        if (timer.isRemoved)
            name += QStringLiteral(" · ") + t.reportsDeletedTag();
        QLabel *named = look.label(name, 14);
        alignLeading(named);
        line->addWidget(named, 1);
        line->addWidget(look.label(duration(t, timer.focusSeconds), 14, QFont::DemiBold));
        l->addLayout(line);
    }
    return card;
}

QWidget *ReportsView::reviewCard()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    QWidget *card = look.panel();
    card->setObjectName(QStringLiteral("reports-review"));
    auto *l = static_cast<QVBoxLayout *>(card->layout());
    auto *head = new QHBoxLayout;
    head->addWidget(look.icon(QStringLiteral("round/auto_awesome"), 20, kReviewSparkle));
    head->addWidget(look.label(t.reviewHowWasWeek(), 16, QFont::Bold), 1);
    l->addLayout(head);
    l->addWidget(look.label(t.reportsReviewHint(), 13, QFont::Normal, look.dim));
    const std::optional<QList<ReviewHistoryWeek>> &history = m_state->history();
    // The chart appears only once some week has time. A history that is not loaded, is empty or
    // holds only zeros leaves the card with its texts and buttons.
    if (history && std::any_of(history->begin(), history->end(), [](const ReviewHistoryWeek &w) { return w.focusSeconds > 0; })) {
        l->addWidget(look.label(t.reviewHistory(), 12, QFont::DemiBold, look.dim));
        auto *chart = new BarChart;
        chart->setObjectName(QStringLiteral("reports-review-chart"));
        chart->setFixedHeight(70);
        BarChartSpec spec;
        spec.grid = false;
        spec.valueLabels = BarChartSpec::ValueLabels::onHover;
        spec.barWidth = 7;
        // The chart keeps this function after the method has returned. Taking the address of the
        // reference gives the address of the texts themselves and not of a local, so it holds as
        // long as those texts do. Bar values are doubles and are rounded back to whole seconds for
        // the duration text.
        spec.valueText = [t = &t](double v) { return duration(*t, qint64(std::llround(v))); };
        BarSeries series;
        series.color = look.brand;
        // Oldest at the reading start: the history comes newest first.
        for (auto it = history->crbegin(); it != history->crend(); ++it) {
            // An empty label for each week keeps the labels as many as the values without writing
            // anything under the bars.
            spec.labels << QString();
            series.values << double(it->focusSeconds);
            // The last step of the reverse walk is the first entry of the history, the newest
            // week. A history of C, B, A is drawn as A, B, C, with C at full strength and the
            // other two at half.
            series.opacities << (it == std::prev(history->crend()) ? 1.0 : 0.5);
        }
        spec.series << series;
        chart->setSpec(spec);
        l->addWidget(chart);
    }
    // Called without a week, so openReview() takes the current one.
    auto *open = new ReviewCoachButton(16, [this] { openReview(); });
    open->setObjectName(QStringLiteral("reports-review-open"));
    l->addWidget(open);
    QPushButton *weeks = look.outlinedButton(t.reviewHistory(), QStringLiteral("round/history"));
    weeks->setObjectName(QStringLiteral("reports-review-history"));
    connect(weeks, &QPushButton::clicked, this, [this] { openHistory(); });
    l->addWidget(weeks, 0, Qt::AlignLeading);
    return card;
}

// Needs no open list: the sessions the state already holds are shown, and the control at the
// bottom depends on whether there are more and whether the list has been opened.
QWidget *ReportsView::sessionsCard()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    QWidget *card = look.panel();
    card->setObjectName(QStringLiteral("reports-sessions-card"));
    auto *l = static_cast<QVBoxLayout *>(card->layout());
    l->addWidget(look.label(t.focusRecentSessions(), 16, QFont::Bold));
    if (m_state->sessions().isEmpty()) {
        QLabel *none = look.label(t.focusNoSessions(), 14, QFont::Normal, look.dim);
        none->setObjectName(QStringLiteral("reports-no-sessions"));
        none->setAlignment(Qt::AlignCenter);
        l->addWidget(none);
        // Forgets the entry times, so sessions that show up after an empty list make their
        // entrance again.
        m_rowsEntered.clear();
        return card;
    }
    // A row enters once: rebuilt while entering it goes on from where it was, and a row that
    // was listed before comes back in place.
    const qint64 now = m_clock.elapsed();
    // Filled afresh from the sessions listed now and then put in place of the old table, so rows
    // that have left the list are forgotten and the table does not grow with each page or period.
    QHash<QString, qint64> entered;
    for (const FocusSession &s : m_state->sessions()) {
        // A row not seen before gets the present time and so begins at 0. One first listed at 1000
        // ms and rebuilt at 1130 has begun 130 / 260 = 0.5 and goes on from half; from 1260 on it
        // is added without the wrapper.
        const qint64 since = m_rowsEntered.value(s.sessionUgid, now);
        entered.insert(s.sessionUgid, since);
        const double begun = double(now - since) / ReportsFadeIn::kDurationMs;
        QWidget *row = sessionRow(s);
        l->addWidget(begun >= 1 ? row : new ReportsFadeIn(row, begun));
    }
    m_rowsEntered = entered;
    const auto textButton = [&](const QString &key, const QString &text, const QColor &color) {
        auto *b = new QPushButton(text);
        b->setObjectName(key);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(ThemeLooks::font(14, QFont::DemiBold));
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }").arg(look.css(color)));
        l->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    // The order of the tests matters. Until the list is opened, see all is offered even if
    // something is loading. Once it is open, a running load shows the spinner and hides the
    // button, which prevents a second request by click; with nothing more to fetch there is no
    // control.
    if (m_state->hasMore() && !m_state->sessionsOpen()) {
        QPushButton *all = textButton(QStringLiteral("reports-sessions-all"), t.todoSeeAll(), look.brand);
        connect(all, &QPushButton::clicked, this, [this] { Detached::start(m_state->openSessions(), kTag); });
    } else if (m_state->loadingMore()) {
        auto *spinner = new ArcSpinner(look.brand, 20, 2, 2);
        spinner->setObjectName(QStringLiteral("reports-sessions-loading"));
        l->addWidget(spinner, 0, Qt::AlignHCenter);
    } else if (m_state->hasMore()) {
        // Scrolling near the end loads the next page too, through maybeLoadMore(); the button does
        // the same by hand.
        QPushButton *more = textButton(QStringLiteral("reports-sessions-more"), t.focusShowMore(), look.dim);
        connect(more, &QPushButton::clicked, this, [this] { Detached::start(m_state->loadMoreSessions(), kTag); });
    }
    return card;
}

// Looks the label and timer up at build time, so a session shows their present names and colours.
// Either may be missing: the row then falls back to the deleted-timer text or leaves the label
// out.
QWidget *ReportsView::sessionRow(const FocusSession &session)
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    FocusProvider &focus = AppState::get<FocusProvider>();
    const std::optional<FocusLabel> label = focus.labelById(session.labelUgid);
    const std::optional<FocusTimer> timer = focus.timerById(session.timerUgid);
    std::optional<QColor> color;
    // A label that has a colour decides the strip; a session with no label, or one without a
    // colour, takes the timer's. If no colour comes out of this, the strip is drawn faint.
    if (label && label->color)
        color = parseFocusColor(label->color);
    else if (timer)
        color = parseFocusColor(timer->color);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("reports-session-") + session.sessionUgid);
    QHBoxLayout *h = ReviewLook::row(row);
    h->setSpacing(10);
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("reports-session-strip"));
    strip->setFixedWidth(4);
    strip->setMinimumHeight(34);
    strip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(look.css(color.value_or(look.faint))));
    h->addWidget(strip);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString title = timer ? timer->name : t.focusDeletedTimer();
    if (label)
        title += QStringLiteral(" · ") + label->name;
    auto *name = new ElidedLabel(title);
    name->setObjectName(QStringLiteral("reports-session-title"));
    name->setFont(ThemeLooks::font(14, QFont::DemiBold));
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, look.text);
    name->setPalette(pal);
    alignLeading(name);
    texts->addWidget(name);
    // A session without a start time gets no line for when it was.
    if (session.startedAtMs > 0)
        texts->addWidget(look.label(Reports::sessionWhen(session.startedAtMs, session.localDate, code()), 12, QFont::Normal, look.dim));
    h->addLayout(texts, 1);
    h->addWidget(look.label(duration(t, session.elapsedSeconds), 14, QFont::Bold));
    auto *bin = new QToolButton;
    bin->setObjectName(QStringLiteral("reports-session-delete"));
    bin->setAutoRaise(true);
    bin->setCursor(Qt::PointingHandCursor);
    bin->setToolTip(t.commonDelete());
    bin->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/delete_outline"), QSizeF(20, 20), look.dim, 2.0)));
    bin->setIconSize(QSize(20, 20));
    bin->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; }"));
    // The slot keeps its own copy of the session, as the reference passed in is not sure to last
    // until the click.
    connect(bin, &QToolButton::clicked, this, [this, session] { deleteSession(session); });
    h->addWidget(bin);
    return row;
}

QWidget *ReportsView::clearControl()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *b = new QPushButton(t.focusClearHistory());
    b->setObjectName(QStringLiteral("reports-clear-history"));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    // Read once while building, so the button goes off and on again only through a rebuild. Being
    // off during a clear keeps a second one from being started here.
    b->setEnabled(!m_state->clearing());
    b->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/delete_sweep"), QSizeF(18, 18), QColor(0xFFEF4444), 2.0)));
    b->setFont(ThemeLooks::font(14, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { color: #EF4444; border: none; padding: 8px 14px; } QPushButton:disabled { color: %1; }")
                         .arg(look.css(look.faint)));
    connect(b, &QPushButton::clicked, this, [this] { clearHistory(); });
    return b;
}

// Runs on scrolling and after each rebuild, and so must be cheap and harmless to repeat. It stops
// while a page is loading or a rebuild is due, because the scroll bar does not yet reflect the
// rows that are coming and would ask too early.
void ReportsView::maybeLoadMore()
{
    if (!isVisible() || !m_state->sessionsOpen() || !m_state->hasMore() || m_state->loadingMore() || m_rebuildPending)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // With a maximum of 1000, position 700 leaves 300 and loads, while 500 leaves 500 and does
    // not. A page that fits the view has a maximum of 0 and loads too; each rebuild then asks
    // again, until there is enough to scroll or nothing more to fetch.
    if (bar->maximum() - bar->value() < 400)
        Detached::start(m_state->loadMoreSessions(), kTag);
}

// Asks first, then deletes, then tells the outcome in a toast. The row is not touched here: it
// goes when a rebuild no longer finds the session in the state. Only the id is carried into the
// coroutine.
void ReportsView::deleteSession(const FocusSession &session)
{
    Detached::start([](QPointer<ReportsView> self, QString id) -> QCoro::Task<> {
        const AppLocalizations &t = CurrentTexts::of(self);
        QCoro::Task<bool> asking = showFocusConfirm(self, t.commonDelete(), t.focusDeleteSessionConfirm(), focusPaletteOf(),
                                                    t.focusDeleteSessionTitle());
        const bool yes = co_await std::move(asking);
        // The dialog may stay open for any length of time and the page can be closed under it, so
        // the answer counts only if the view still exists.
        if (!yes || !self)
            co_return;
        QCoro::Task<bool> deleting = self->state().deleteSession(id);
        const bool deleted = co_await std::move(deleting);
        if (!self)
            co_return;
        if (deleted) {
            Haptics::mediumImpact();
            // The texts are fetched anew after the waits instead of using t from before the
            // dialog, as the language may have changed in between.
            ToastService::show(self, CurrentTexts::of(self).focusSessionDeleted(), ToastIcon::success, 3000);
        } else {
            ToastService::show(self, CurrentTexts::of(self).focusSessionDeleteFailed(), ToastIcon::cloudOff, 3000);
        }
    }(QPointer<ReportsView>(this), session.sessionUgid), kTag);
}

// Follows the same steps as deleteSession(): confirm, act, report, with the view tested after each
// wait.
void ReportsView::clearHistory()
{
    Detached::start([](QPointer<ReportsView> self) -> QCoro::Task<> {
        const AppLocalizations &t = CurrentTexts::of(self);
        QCoro::Task<bool> asking = showFocusConfirm(self, t.focusClearHistory(), t.focusClearHistoryConfirm(), focusPaletteOf(),
                                                    t.focusClearHistoryTitle());
        const bool yes = co_await std::move(asking);
        if (!yes || !self)
            co_return;
        QCoro::Task<std::optional<bool>> clearing = self->state().clearHistory();
        const std::optional<bool> cleared = co_await std::move(clearing);
        // There are three outcomes: true and false each bring a toast, while an empty result ends
        // without a word to the user.
        if (!self || !cleared)
            co_return;
        if (*cleared) {
            Haptics::mediumImpact();
            ToastService::show(self, CurrentTexts::of(self).focusHistoryCleared(), ToastIcon::success, 3000);
        } else {
            ToastService::show(self, CurrentTexts::of(self).focusClearHistoryFailed(), ToastIcon::cloudOff, 3000);
        }
    }(QPointer<ReportsView>(this)), kTag);
}

// Opens the review for the given week, or for the current one if none is given. The current week
// is asked for in both cases, so the route opens only after that answer.
void ReportsView::openReview(std::optional<QString> week)
{
    Detached::start([](QPointer<ReportsView> self, std::optional<QString> week) -> QCoro::Task<> {
        QCoro::Task<QString> first = self->state().currentWeekStart();
        const QString current = co_await std::move(first);
        if (!self)
            co_return;
        QCoro::Task<QVariant> shown = NamedRoutes::push(self, QStringLiteral("review"), {{QStringLiteral("week"), week.value_or(current)}});
        // The push is waited for so that the history is loaded again after the review and not
        // while it is opening. If the view has gone by then, the reload is skipped.
        co_await std::move(shown);
        if (self)
            co_await self->state().loadHistory();
    }(QPointer<ReportsView>(this), std::move(week)), kTag);
}

void ReportsView::openHistory()
{
    Detached::start([](QPointer<ReportsView> self) -> QCoro::Task<> {
        QCoro::Task<QString> first = self->state().currentWeekStart();
        const QString current = co_await std::move(first);
        if (!self)
            co_return;
        QCoro::Task<QVariant> sheet = NamedRoutes::push(self, QStringLiteral("reviewHistory"), {{QStringLiteral("start"), current}});
        const QVariant picked = co_await std::move(sheet);
        // The sheet gives back the chosen week as a string. Closing it without a choice gives some
        // other or no value, and then nothing is opened. The review runs as a detached task of its
        // own, so this one ends here.
        if (self && picked.typeId() == QMetaType::QString)
            self->openReview(picked.toString());
    }(QPointer<ReportsView>(this)), kTag);
}

ReportsTileGrid::ReportsTileGrid(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(8);
}

// Lays out all tiles again with the current number per row. That number must be at least 1 even
// before the first resize, since place() divides by it.
void ReportsTileGrid::addTile(QWidget *tile)
{
    m_tiles << tile;
    place(m_perRow);
}

// Most resizes leave the number per row as it is, and the tiles are then only stretched by the
// grid.
void ReportsTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int perRow = Reports::tilesPerRow(width());
    if (perRow != m_perRow)
        place(perRow);
}

void ReportsTileGrid::place(int perRow)
{
    m_perRow = perRow;
    // Taking a tile out of the layout neither deletes nor reparents it, so it can be put straight
    // back in its new cell. All are taken out before any is added, so that no cell holds two.
    for (QWidget *tile : m_tiles)
        m_grid->removeWidget(tile);
    // A grid keeps the stretch of columns it no longer uses. Going from four per row to two must
    // set the last two to 0, or they would go on taking half the width. This covers four columns,
    // so the number per row must not exceed that.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < perRow ? 1 : 0);
    // With two per row, tile 3 lands in row 1, column 1.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / perRow, i % perRow);
}

ReportsScreen::ReportsScreen(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The route is looked up at the click, as the screen is not yet in one while it is being
    // built. The view is a child of the screen, so the captured pointer lasts as long as the
    // button that uses it.
    m_view = new ReportsView([this] {
        if (Route *route = Route::of(this))
            route->close();
    }, 32, this);
    layout->addWidget(m_view);
}

// Makes a new screen, with its own view and state, on each call, so filters and period start over
// whenever the page is opened.
Route *ReportsScreen::route()
{
    return new PageRoute(new ReportsScreen, QStringLiteral("reports"));
}

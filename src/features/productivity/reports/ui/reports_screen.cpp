#include "features/productivity/reports/ui/reports_screen.h"

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/review/ui/review_coach_button.h"
#include "features/productivity/review/ui/review_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/icons.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTag = QStringLiteral("[Review] ");

QString code()
{
    return LocaleProvider::currentLanguageCode();
}

QString duration(const AppLocalizations &t, qint64 seconds)
{
    return localDigits(formatFocusDuration(t, seconds), code());
}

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
    return colors[i % 7];
}

} // namespace

ReportsView::ReportsView(std::function<void()> onBack, int bottomPadding, QWidget *parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_state(new ReportsState(AppState::get<FocusProvider>(), ReportsState::appCalendar(), this))
{
    setObjectName(QStringLiteral("reportsView"));
    setLayoutDirection(ThemeLooks::direction());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    m_column = ReviewLook::column(column, 14);
    layout->addWidget(ReviewLook::scrollingColumn(column, 860, 8, bottomPadding));
    connect(m_state, &ReportsState::changed, this, &ReportsView::scheduleRebuild);
    rebuild();
    QMetaObject::invokeMethod(this, [self = QPointer<ReportsView>(this)] {
        if (!self)
            return;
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

void ReportsView::scheduleRebuild()
{
    ReviewLook::rebuildLater(this, m_rebuildPending, [this] { rebuild(); });
}

void ReportsView::rebuild()
{
    ReviewLook::clear(m_column);
    m_column->addWidget(header());
    m_column->addWidget(periodBar());
    m_column->addWidget(filters());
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
    m_column->addStretch(1);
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
        tint.setAlphaF(selected ? (look.paper ? 0.16 : 0.22) : 0.0);
        b->setFont(ThemeLooks::font(13, selected ? QFont::Bold : QFont::Normal));
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 6px 12px; }")
                             .arg(look.css(selected ? look.text : look.dim), look.css(tint), look.css(look.border)));
        const ReportsPeriod p = period;
        connect(b, &QPushButton::clicked, this, [this, p] {
            Haptics::selectionClick();
            m_state->setPeriod(p);
        });
        h->addWidget(b);
    }
    return w;
}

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
    labels->addItem(t.reportsAllLabels(), QString());
    labels->addItem(t.focusLabelNone(), QStringLiteral("label:none"));
    for (const FocusLabel &l : focus.labels())
        labels->addItem(l.name, l.labelUgid);
    const QString labelValue = m_state->unlabelled() ? QStringLiteral("label:none") : m_state->labelFilter().value_or(QString());
    // A filter whose label is gone is dropped.
    if (labels->findData(labelValue) < 0)
        QMetaObject::invokeMethod(this, [this] { m_state->setLabelFilter(QString()); }, Qt::QueuedConnection);
    labels->setCurrentIndex(std::max(0, labels->findData(labelValue)));
    connect(labels, &QComboBox::activated, this, [this, labels](int i) { m_state->setLabelFilter(labels->itemData(i).toString()); });
    h->addWidget(labels, 1);
    auto *timers = new QComboBox;
    timers->setObjectName(QStringLiteral("reports-timer-filter"));
    timers->setStyleSheet(style);
    timers->addItem(t.reportsAllTimers(), QString());
    for (const FocusTimer &timer : focus.timers())
        timers->addItem(focusTimerTitle(timer), timer.timerUgid);
    const QString timerValue = m_state->timerFilter().value_or(QString());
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
    auto *w = new QWidget;
    QHBoxLayout *grid = ReviewLook::row(w);
    grid->setSpacing(10);
    const auto tile = [&](const QString &name, const QString &label, const QString &value, const QString &note, const QColor &noteColor) {
        QWidget *card = look.panel();
        card->setObjectName(name);
        auto *l = static_cast<QVBoxLayout *>(card->layout());
        l->addWidget(look.label(label, 12, QFont::Normal, look.dim));
        l->addWidget(look.label(value, 18, QFont::Bold));
        if (!note.isEmpty())
            l->addWidget(look.label(note, 11, QFont::DemiBold, noteColor));
        l->addStretch(1);
        grid->addWidget(card, 1);
    };
    const std::optional<qint64> change = Reports::percentChange(s.focusSeconds, m_state->prevSeconds());
    tile(QStringLiteral("reports-total"), t.reviewFocusTime(), duration(t, s.focusSeconds),
         change ? t.reportsVsBefore(ReviewLook::signedPercent(*change)) : QString(),
         change && *change > 0 ? kReviewGreen : QColor(0xFFF87171));
    const QString today = m_state->today();
    const qint64 days = std::max<qint64>(1, diffDays(r.from, std::min(today, r.to)) + 1);
    tile(QStringLiteral("reports-average"), t.reportsDailyAverage(), duration(t, s.focusSeconds / days), QString(), look.dim);
    tile(QStringLiteral("reports-sessions"), t.focusSessionsLabel(), localDigits(QString::number(s.focusSessions), code()), QString(), look.dim);
    tile(QStringLiteral("reports-pomodoros"), t.focusPomodorosLabel(), localDigits(QString::number(s.completedPomodoros), code()), QString(), look.dim);
    return w;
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
        series.values << double(seconds.value(i));
        const bool current = r.buckets[i].from <= today && today <= r.buckets[i].to;
        series.opacities << (current ? 1.0 : 0.55);
    }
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
    for (int i = 0; i < s.byLabel.size(); ++i) {
        const FocusStatsLabel &label = s.byLabel[i];
        if (label.focusSeconds <= 0)
            continue;
        const std::optional<FocusLabel> known = focus.labelById(label.labelUgid);
        const QColor color = parseFocusColor(label.color).value_or(parseFocusColor(known ? known->color : std::nullopt).value_or(seriesColor(i)));
        const QString name = !label.labelUgid ? t.focusLabelNone() : known ? known->name : label.name.value_or(t.focusLabelDeleted());
        spec.slices << RingSlice{double(label.focusSeconds), color, name, QString(), QString(), false};
        auto *line = new QHBoxLayout;
        auto *dot = new QLabel;
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(look.css(color)));
        line->addWidget(dot);
        line->addWidget(look.label(name, 14), 1);
        line->addWidget(look.label(duration(t, label.focusSeconds), 14, QFont::DemiBold));
        legend->addLayout(line);
    }
    ring->setSpec(spec);
    row->addWidget(ring);
    row->addLayout(legend, 1);
    l->addLayout(row);

    l->addWidget(look.label(t.focusByTimer(), 14, QFont::Bold, look.dim));
    for (int i = 0; i < s.byTimer.size(); ++i) {
        const FocusStatsTimer &timer = s.byTimer[i];
        if (timer.focusSeconds <= 0)
            continue;
        auto *line = new QHBoxLayout;
        QString name = timer.name.value_or(t.focusDeletedTimer());
        if (timer.emoji && !timer.emoji->trimmed().isEmpty())
            name = timer.emoji->trimmed() + u' ' + name;
        if (timer.isRemoved)
            name += QStringLiteral(" · ") + t.reportsDeletedTag();
        line->addWidget(look.label(name, 14), 1);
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
    l->addWidget(look.label(t.reviewTitle(), 16, QFont::Bold));
    l->addWidget(look.label(t.reportsReviewHint(), 13, QFont::Normal, look.dim));
    auto *open = new ReviewCoachButton(16);
    open->setObjectName(QStringLiteral("reports-review-open"));
    l->addWidget(open);
    return card;
}

ReportsScreen::ReportsScreen(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ReportsView([this] {
        if (Route *route = Route::of(this))
            route->close();
    }, 32, this);
    layout->addWidget(m_view);
}

Route *ReportsScreen::route()
{
    return new PageRoute(new ReportsScreen, QStringLiteral("reports"));
}

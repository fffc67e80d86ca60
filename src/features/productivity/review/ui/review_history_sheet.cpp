/*
 * Lets the user look back over past weeks or months and pick a week. The sheet keeps its data in
 * m_weeks and m_months, each empty until its load succeeds, with a failure flag beside it. Every
 * change of that state ends in rebuild(), which throws the old body away and draws a spinner, a
 * retry button or a chart with rows from what is there. A picked week closes the route with its
 * start day, which show() hands to its caller.
 */
#include "features/productivity/review/ui/review_history_sheet.h"

#include "features/productivity/focus/focus_format.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/review/ui/review_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "providers/locale.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/charts/bar_chart.h"
#include "widgets/common/charts/bar_labels.h"
#include "widgets/common/sheet_frame.h"
#include "toolkit/icons.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Review] ");

// Used for QLocale only; the texts and digits keep the app's own code.
QString formatLocale(const QString &code)
{
    return code == QLatin1String("no") ? QStringLiteral("nb") : code;
}

// A text that isn't an ISO date comes back unchanged.
QString shortDay(const QString &day, const QString &code)
{
    const QDate d = QDate::fromString(day, Qt::ISODate);
    if (!d.isValid())
        return day;
    // Only the order of day and month is taken from the locale's short format: "M/d/yy" leads to
    // "MMM d", "dd.MM.yy" to "d MMM".
    QLocale locale(formatLocale(code));
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // "MMMd": the month's short name and the day, in the locale's order.
    const bool dayFirst = pattern.indexOf(u'd') < pattern.indexOf(u'M');
    return localDigits(locale.toString(d, dayFirst ? QStringLiteral("d MMM") : QStringLiteral("MMM d")), code);
}

// A week's row: a button whose size comes from the texts it holds.
class WeekRow : public QAbstractButton
{
public:
    WeekRow(QColor fill, QColor line)
        : m_fill(fill)
        , m_line(line)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override { ReviewLook::paintRounded(this, m_fill, m_line, 14); }

private:
    QColor m_fill;
    QColor m_line;
};

} // namespace

// `start` is the first day asked of the history. `current` is the week to highlight in chart and
// list; without one, no week is highlighted.
ReviewHistorySheet::ReviewHistorySheet(ReviewApi api, QString start, std::optional<QString> current, QWidget *parent)
    : QWidget(parent)
    , m_api(std::move(api))
    , m_start(std::move(start))
    , m_current(std::move(current))
{
    setObjectName(QStringLiteral("reviewHistorySheet"));
    setLayoutDirection(ThemeLooks::direction());
    const ReviewLook look = ReviewLook::current();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new SheetFrame({look.sheet, look.border, look.faint}, false, this);
    outer->addWidget(frame);
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 4, 20, 8);
    titleRow->addWidget(look.icon(QStringLiteral("round/insights"), 20, look.brand));
    QLabel *title = look.label(t.reviewPastWeeksProgress(), 17, QFont::Bold);
    title->setWordWrap(false);
    titleRow->addWidget(title, 1);
    frame->content()->addLayout(titleRow);

    auto *segments = new QHBoxLayout;
    segments->setContentsMargins(20, 0, 20, 8);
    segments->setSpacing(6);
    for (const bool month : {false, true}) {
        auto *b = new QPushButton(month ? t.reviewByMonth() : t.reviewByWeek());
        // rebuild() finds the two buttons by the prefix "review-by-" and tells them apart by the
        // full name, so the names must keep that form.
        b->setObjectName(month ? QStringLiteral("review-by-month") : QStringLiteral("review-by-week"));
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        b->setMinimumHeight(36);
        connect(b, &QPushButton::clicked, this, [this, month] { setByMonth(month); });
        segments->addWidget(b, 1);
    }
    frame->content()->addLayout(segments);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    m_body = new QVBoxLayout(holder);
    m_body->setContentsMargins(20, 0, 20, 20);
    scroll->setWidget(holder);
    frame->content()->addWidget(scroll, 1);
    setMinimumHeight(420);
    // Needs m_body and both segment buttons, so it comes after they are made. The weeks load right
    // away, the months only once their segment is opened.
    rebuild();
    Detached::start(load(), kTag);
}

namespace {

// Shared by show() and route(), so the sheet behaves the same whichever way it is opened.
SheetOptions sheetOptions()
{
    SheetOptions options;
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    options.name = QLatin1String(ReviewHistorySheet::kRouteName);
    return options;
}

} // namespace

QCoro::Task<std::optional<QString>> ReviewHistorySheet::show(QWidget *context, ReviewApi api, QString start,
                                                             std::optional<QString> current)
{
    auto *sheet = new ReviewHistorySheet(std::move(api), std::move(start), std::move(current));
    const QVariant picked = co_await showModalBottomSheet(context, sheet, sheetOptions());
    // A result that isn't a string means the sheet was closed without picking a week.
    if (picked.typeId() == QMetaType::QString)
        co_return picked.toString();
    co_return std::nullopt;
}

// For callers that push the route themselves; the picked week is then the route's result.
Route *ReviewHistorySheet::route(ReviewApi api, QString start, std::optional<QString> current)
{
    return new BottomSheetRoute(new ReviewHistorySheet(std::move(api), std::move(start), std::move(current)), sheetOptions());
}

void ReviewHistorySheet::setByMonth(bool byMonth)
{
    if (byMonth == m_byMonth)
        return;
    Haptics::selectionClick();
    m_byMonth = byMonth;
    rebuild();
    // Months once loaded are kept for later switches. After a failed load they are still missing,
    // so coming back to this segment tries again.
    if (m_byMonth && !m_months)
        Detached::start(loadMonths(), kTag);
}

// The sheet may be closed during the request, so after the wait members are reached only through
// `self`, and only once it has been tested.
QCoro::Task<> ReviewHistorySheet::load()
{
    QPointer<ReviewHistorySheet> self(this);
    m_weeksFailed = false;
    // With the flag cleared and no weeks yet, this swaps a retry button for the spinner.
    rebuild();
    // The request works on copies held by the coroutine, so it doesn't lean on members of a sheet
    // that may be gone before the answer comes.
    const ReviewApi api = m_api;
    const QString start = m_start;
    try {
        const QList<ReviewHistoryWeek> weeks = co_await api.history(start, todayIso());
        if (!self)
            co_return;
        self->m_weeks = weeks;
    } catch (const std::exception &) {
        if (!self)
            co_return;
        // The error itself isn't shown; the flag makes rebuild() offer a retry.
        self->m_weeksFailed = true;
    }
    self->rebuild();
}

QCoro::Task<> ReviewHistorySheet::loadMonths()
{
    QPointer<ReviewHistorySheet> self(this);
    m_monthsFailed = false;
    // Counts each start of a load, retries included.
    ++m_monthLoads;
    rebuild();
    const QString code = LocaleProvider::currentLanguageCode();
    try {
        // Sunday goes in as 0 and Monday as 1, since Qt's 7 leaves no remainder.
        const QList<ReviewMonth> months = co_await ReviewHistory::loadMonths(
            &AppState::get<PlannerProvider>(), &AppState::get<FocusProvider>(), code, int(QLocale(code).firstDayOfWeek()) % 7);
        if (!self)
            co_return;
        self->m_months = months;
    } catch (const std::exception &) {
        if (!self)
            co_return;
        self->m_monthsFailed = true;
    }
    self->rebuild();
}

void ReviewHistorySheet::pick(const QString &week)
{
    if (Route *route = Route::of(this))
        route->close(week);
}

// Redraws only when the window crosses the limit: from 640 to 580 it rebuilds, from 580 to 560 it
// doesn't. m_narrow holds the side on which the body was last built. Weeks have no names under
// their bars and need no redraw.
void ReviewHistorySheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The month names thin out below 600 wide.
    if (m_byMonth && m_months && (window()->width() < 600) != m_narrow)
        rebuild();
}

// Works from the members alone, so it can be called at any time after the constructor has made
// m_body. It also restyles the segment buttons, which live outside the replaced body.
void ReviewHistorySheet::rebuild()
{
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const QString code = LocaleProvider::currentLanguageCode();
    for (QPushButton *b : findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^review-by-")))) {
        // True for the button that matches the mode: the week button gives false == false when
        // weeks are shown.
        const bool selected = (b->objectName() == QLatin1String("review-by-month")) == m_byMonth;
        b->setChecked(selected);
        QColor tint = look.brand;
        tint.setAlphaF(look.paper ? 0.16 : 0.22);
        b->setFont(ThemeLooks::font(14, selected ? QFont::Bold : QFont::Normal));
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; }")
                             .arg(look.css(selected ? look.text : look.dim), look.css(selected ? tint : QColor(Qt::transparent)),
                                  look.css(look.border)));
    }
    // A button of the old body may be the one whose click got here.
    if (m_bodyContent) {
        m_body->removeWidget(m_bodyContent);
        // deleteLater() leaves the old body alive until the event loop runs again, so it is hidden
        // now to keep it from showing together with the new one.
        m_bodyContent->hide();
        m_bodyContent->deleteLater();
    }
    m_bodyContent = new QWidget;
    QVBoxLayout *col = ReviewLook::column(m_bodyContent, 8);
    m_body->addWidget(m_bodyContent);
    const bool loaded = m_byMonth ? m_months.has_value() : m_weeks.has_value();
    const bool failed = m_byMonth ? m_monthsFailed : m_weeksFailed;
    // Data that has arrived wins over a failure flag; the retry button appears only when there is
    // nothing to show.
    if (!loaded) {
        if (failed) {
            auto *retry = look.outlinedButton(t.commonRetry());
            retry->setObjectName(QStringLiteral("review-history-retry"));
            connect(retry, &QPushButton::clicked, this, [this] {
                // The mode is read at the click. The chosen load runs up to its first wait at
                // once, and its rebuild() retires this very button while its click is still being
                // handled.
                Detached::start(m_byMonth ? loadMonths() : load(), kTag);
            });
            col->addWidget(retry, 0, Qt::AlignCenter);
        } else {
            col->addWidget(new ArcSpinner(look.brand, 28, 3, 2), 0, Qt::AlignCenter);
        }
        col->addStretch(1);
        return;
    }
    auto *chart = new BarChart;
    chart->setFixedHeight(m_byMonth ? 150 : 110);
    BarChartSpec spec;
    BarSeries series;
    series.color = look.brand;
    if (m_byMonth) {
        // The loop has to go by reference, because the last month, the one in full colour, is
        // recognised by its address.
        for (const ReviewMonth &m : *m_months) {
            spec.labels << m.shortName;
            series.values << double(m.seconds);
            series.opacities << (&m == &m_months->last() ? 1.0 : 0.5);
        }
    } else {
        // Oldest at the reading start, newest at the end.
        for (auto it = m_weeks->crbegin(); it != m_weeks->crend(); ++it) {
            // An empty label for each bar keeps labels and values equal in number.
            spec.labels << QString();
            series.values << double(it->focusSeconds);
            series.opacities << (m_current && it->weekStart == *m_current ? 1.0 : 0.5);
        }
    }
    // The names gathered above give way to a set chosen for the window's width.
    if (m_byMonth)
        spec.labels = ReviewHistory::monthNames(*m_months, window()->width());
    m_narrow = window()->width() < 600;
    spec.series << series;
    ReviewLook::showTimeBars(chart, spec);
    col->addWidget(chart);

    if (m_byMonth) {
        const QList<ReviewMonth> &months = *m_months;
        // Also true for a list with no months at all, which then shows the same message.
        if (std::all_of(months.begin(), months.end(), [](const ReviewMonth &m) { return m.seconds <= 0; })) {
            QLabel *empty = look.label(t.reviewHistoryEmpty(), 14, QFont::Normal, look.dim);
            empty->setAlignment(Qt::AlignCenter);
            col->addWidget(empty);
        } else {
            // These are positions in the full list, so i - 1 is the month before even when that
            // month has no row of its own. The first month has nothing to be compared with.
            for (const int i : ReviewHistory::listedMonths(months)) {
                auto *row = look.panel();
                row->setObjectName(QStringLiteral("review-month-") + months[i].first);
                auto *l = static_cast<QVBoxLayout *>(row->layout());
                l->addWidget(look.label(months[i].title.isEmpty() ? months[i].first : months[i].title, 15, QFont::DemiBold));
                QStringList parts{localDigits(formatFocusDuration(t, months[i].seconds), code)};
                if (i > 0)
                    if (const auto change = ReviewHistory::monthChange(months[i].seconds, months[i - 1].seconds, code))
                        parts << t.reviewVsLastMonth(*change);
                l->addWidget(look.label(parts.join(QStringLiteral(" · ")), 13, QFont::Normal, look.dim));
                col->addWidget(row);
            }
        }
    } else {
        // The message doesn't end the branch: weeks that listedWeeks() still returns get their
        // rows below it.
        if (ReviewHistory::weeksEmpty(*m_weeks)) {
            QLabel *empty = look.label(t.reviewHistoryEmpty(), 14, QFont::Normal, look.dim);
            empty->setAlignment(Qt::AlignCenter);
            col->addWidget(empty);
        }
        for (const ReviewHistoryWeek &w : ReviewHistory::listedWeeks(*m_weeks)) {
            const bool selected = m_current && *m_current == w.weekStart;
            QColor tint = look.brand;
            // An alpha of 0 leaves an unselected row with its outline only.
            tint.setAlphaF(selected ? 0.2 : 0.0);
            auto *row = new WeekRow(tint, look.border);
            row->setObjectName(QStringLiteral("review-week-") + w.weekStart);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(14, 10, 14, 10);
            auto *texts = new QVBoxLayout;
            texts->addWidget(look.label(shortDay(w.weekStart, code) + QStringLiteral(" – ") + shortDay(w.weekEnd, code), 15, QFont::DemiBold));
            QStringList parts{localDigits(formatFocusDuration(t, w.focusSeconds), code)};
            // With nothing planned the part is left out, rather than reading as none done of none.
            if (w.tasksPlanned > 0)
                parts << t.plannerDoneOf(QString::number(w.tasksDone), QString::number(w.tasksPlanned));
            if (w.feedbackTitle)
                parts << *w.feedbackTitle;
            QLabel *detail = look.label(parts.join(QStringLiteral(" · ")), 13, QFont::Normal, look.dim);
            // Caps the detail at two lines: with a line spacing of 17, that is 17 * 2 + 2 = 36. A
            // long feedback title can't stretch the row further.
            detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 2 + 2);
            texts->addWidget(detail);
            h->addLayout(texts, 1);
            // One icon per row, the first that applies: the coach's answer, then notes, then a
            // plain arrow turned for the reading direction.
            h->addWidget(w.feedbackTitle ? look.icon(QStringLiteral("round/auto_awesome"), 20, kReviewSparkle)
                         : w.hasNotes    ? look.icon(QStringLiteral("round/edit_note"), 20, look.dim)
                                         : look.icon(Icons::forReading(QStringLiteral("round/chevron_right"), layoutDirection()), 20, look.faint));
            // The click comes after the loop is over, so the lambda takes its own copy of the
            // start day instead of the reference.
            const QString week = w.weekStart;
            connect(row, &QAbstractButton::clicked, this, [this, week] { pick(week); });
            col->addWidget(row);
        }
    }
    // Takes up the spare height, so that a short list stays at the top.
    col->addStretch(1);
}

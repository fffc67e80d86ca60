/*
 * Wires the gamification page to its state and keeps its parts in step with window width, theme,
 * locale and app lifecycle. The state reports through two signals: changed sends the figures to
 * the children through applyState, refreshed replaces both calendars. applyState, arrange and
 * remakeCalendars all read m_layout, so it has to be current before they run. A tap on a look that
 * still needs its pack comes back through the callback given to ThemeSelection, which starts the
 * download dialog as a coroutine.
 */
#include "features/progress/ui/strike_widget.h"

#include "features/progress/ui/activity_heatmap.h"
#include "features/progress/ui/activity_streak_widget.h"
#include "features/progress/ui/medals_showcase.h"
#include "features/progress/ui/stars_display.h"
#include "features/progress/ui/theme_download_dialog.h"
#include "features/progress/ui/theme_selection.h"
#include "platform/app_lifecycle.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "toolkit/modal_route.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

namespace {

const QString kTag = QStringLiteral("[Gamification] ");

// Any name but these three counts as the default look, an unknown or empty one included.
bool isDefaultLook()
{
    const QString theme = AppState::get<ThemeProvider>().currentTheme();
    return theme != QLatin1String("fantasy") && theme != QLatin1String("anime") && theme != QLatin1String("papercraft");
}

// A thin bar in the page's ink instead of the platform's grey one with its arrows.
QString scrollSheet()
{
    // The colour is fixed at the time of the call, so the sheet has to be set again after a theme
    // change.
    const bool paper = AppState::get<ThemeProvider>().currentTheme() == QLatin1String("papercraft");
    // The first rule also clears the viewport and the content widget; otherwise they could hide
    // the gradient that paintEvent lays behind them.
    return QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                          "QScrollBar:vertical { background: transparent; width: 6px; margin: 2px; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(paper ? QStringLiteral("rgba(93,78,55,70)") : QStringLiteral("rgba(255,255,255,50)"));
}

} // namespace

// The closing order matters: arrange fills the column and makes the calendars, applyState hands
// out the first figures, and start comes last, when both state signals are already connected.
StrikeWidget::StrikeWidget(QWidget *parent)
    : QWidget(parent)
    , m_state(new StrikeWidgetState(this))
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_stars(new StarsDisplay(this))
    , m_medals(new MedalsShowcase(0, false))
    , m_selection(nullptr)
{
    setObjectName(QStringLiteral("strikeWidget"));
    // Made without a parent: remakeCalendars adds it to m_column, which makes it a child of
    // m_content.
    m_selection = new ThemeSelection({}, [this](QWidget *, const QString &theme) { Detached::start(showDownloadDialog(theme), kTag); });
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_column->setSpacing(0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(scrollSheet());
    m_scroll->setWidget(m_content);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_scroll);
    // The pill is a child of the page and not of the scrolled content, so it stays in place while
    // the column moves under it.
    m_stars->raise();

    connect(m_state, &StrikeWidgetState::changed, this, &StrikeWidget::applyState);
    connect(m_state, &StrikeWidgetState::refreshed, this, &StrikeWidget::remakeCalendars);
    connect(&AppState::get<LocaleProvider>(), &LocaleProvider::changed, this, [this] {
        setLayoutDirection(AppState::get<LocaleProvider>().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    });
    connect(&AppState::get<ThemeProvider>(), &ThemeProvider::changed, this, [this] {
        m_scroll->setStyleSheet(scrollSheet());
        update();
    });
    // The signal tells only of later changes, so the present direction is set once by hand.
    setLayoutDirection(AppState::get<LocaleProvider>().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    // Back in the foreground: the figures may have moved meanwhile; the pack flags have not.
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed)
            m_state->resumed();
    });
    arrange();
    applyState();
    m_state->start();
}

void StrikeWidget::applyState()
{
    m_stars->setInputs(m_state->stars(), m_state->isLoadingStars(), m_layout.tablet);
    // No layout holds the pill, so it is centred here: a page 400 wide and a pill 100 wide give x
    // = 150.
    m_stars->move((width() - m_stars->width()) / 2, m_layout.starsTop);
    m_medals->setStars(m_state->stars());
    // Starting from the present inputs keeps the value of any field not set below.
    ThemeSelection::Inputs in = m_selection->inputs();
    in.fantasyDownloaded = m_state->isDownloaded(QStringLiteral("fantasy"));
    in.animeDownloaded = m_state->isDownloaded(QStringLiteral("anime"));
    in.papercraftDownloaded = m_state->isDownloaded(QStringLiteral("papercraft"));
    in.stars = m_state->stars();
    in.longestStreak = m_state->longestStreak();
    in.isTablet = m_layout.tablet;
    m_selection->setInputs(in);
}

void StrikeWidget::arrange()
{
    // Deleting an item frees the layout's entry or spacer but not the widget in it, so the medals
    // and the theme selection survive to be added again.
    while (m_column->count() > 0) {
        QLayoutItem *item = m_column->takeAt(0);
        delete item;
    }
    // Centres a column of contentWidth: width 1000, padding 20 and contentWidth 800 leave 80 spare
    // on each side, so side is 100. On a narrow page the difference turns negative and max leaves
    // just the padding.
    const int side = m_layout.padding + std::max(0, (width() - 2 * m_layout.padding - m_layout.contentWidth) / 2);
    m_column->setContentsMargins(side, m_layout.topPadding, side, 100);
    m_medals->setTablet(m_layout.tablet);
    m_column->addWidget(m_medals);
    m_column->addSpacing(m_layout.gap);
    remakeCalendars();
    m_arranged = true;
}

void StrikeWidget::remakeCalendars()
{
    // Keyed by the refresh counter: a new card and heatmap load their days again.
    delete m_streak;
    // If the old card owned the heatmap and took it along, the QPointer is null by now and this
    // delete does nothing.
    delete m_heatmap;
    // The medals sit at 0 and the gap after them at 1, so the calendars start at 2, ahead of the
    // theme selection.
    const int at = m_column->indexOf(m_medals) + 2;
    const bool wide = m_layout.kind == StrikeLayout::Kind::wide;
    m_heatmap = new ActivityHeatmap(m_layout.tablet);
    // The heatmap has to exist first, because on a wide page the card receives it here; otherwise
    // the card gets null and the heatmap joins the column below.
    m_streak = new ActivityStreakWidget(m_layout.tablet, wide ? m_heatmap.data() : nullptr);
    m_streak->setProperty("refreshKey", m_state->refreshCounter());
    m_heatmap->setObjectName(QStringLiteral("heatmap_%1").arg(m_state->refreshCounter()));
    int index = at;
    m_column->insertWidget(index++, m_streak);
    if (!wide) {
        if (m_layout.tablet)
            m_column->insertSpacing(index++, 16);
        m_column->insertWidget(index++, m_heatmap);
    }
    // Made after the page was shown, so shown by hand.
    m_streak->show();
    m_heatmap->show();
    // True only after arrange has emptied the column; on a plain refresh the selection is still in
    // place.
    if (m_column->indexOf(m_selection) < 0) {
        if (m_layout.tablet)
            m_column->addSpacing(16);
        m_column->addWidget(m_selection);
        m_column->addStretch(1);
    }
}

void StrikeWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const StrikeLayout next = StrikeLayout::of(event->size().width());
    const bool changed = next.kind != m_layout.kind || next.contentWidth != m_layout.contentWidth || !m_arranged;
    const bool rearrange = next.kind != m_layout.kind;
    // Stored after the comparisons with the old layout and before arrange and applyState, which
    // read the new one.
    m_layout = next;
    if (rearrange) {
        // The sections stay; only their order, gaps and the calendars change.
        m_column->removeWidget(m_selection);
        arrange();
    } else if (changed) {
        const int side = m_layout.padding + std::max(0, (width() - 2 * m_layout.padding - m_layout.contentWidth) / 2);
        m_column->setContentsMargins(side, m_layout.topPadding, side, 100);
    }
    applyState();
}

void StrikeWidget::paintEvent(QPaintEvent *)
{
    // The default look lays the navy behind the content too.
    if (!isDefaultLook())
        return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF00123E));
    g.setColorAt(1, QColor(0xFF011A53));
    p.fillRect(rect(), g);
}

// The theme is taken by value so that it lives in the coroutine's frame across the waits. The page
// may be destroyed during either wait, hence the check of self after each.
QCoro::Task<> StrikeWidget::showDownloadDialog(QString theme)
{
    QPointer<StrikeWidget> self(this);
    DialogOptions options;
    options.barrierDismissible = false;
    options.name = QStringLiteral("themeDownload");
    const QVariant result = co_await showAppDialog(this, new ThemeDownloadDialog(theme), options);
    // A pack that arrived is not applied: the learner taps its tile again.
    if (self && result.toBool()) {
        // The mark is set after the check has finished, so the check cannot overwrite it.
        co_await self->m_state->checkDownloadStatus();
        if (self)
            self->m_state->setDownloaded(theme);
    }
}

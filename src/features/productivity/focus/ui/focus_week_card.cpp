/*
 * Draws the current week's focus figures as the text of a button and refills them from the focus
 * state. Each trigger, be it the first event loop turn, a recorded session or a clear, ends in
 * load(), which works out the week, waits for the figures, stores them in the members and calls
 * showFigures(). A theme or language change goes through restyle() instead, which redraws from
 * those members without loading. Since load() suspends, the card may be destroyed before it
 * resumes, so its code holds guarded pointers.
 */
#include "features/productivity/focus/ui/focus_week_card.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_week.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/named_routes.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

} // namespace

FocusWeekCard::FocusWeekCard(std::function<void()> onOpen, QWidget *parent)
    : QPushButton(parent)
    , m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("focus-week-card"));
    setCursor(Qt::PointingHandCursor);
    setMaximumWidth(720);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_onOpen)
            m_onOpen();
        else
            NamedRoutes::open(this, QStringLiteral("reports"), {}, kTag);
    });
    FocusProvider &focus = focusState();
    // A burst of sessions reloads the stored figures once, a second after the last; a clear
    // asks the server at once.
    m_debounce = Clock::instance().createTimer(this);
    m_debounce->setSingleShot(true);
    connect(m_debounce, &ClockTimer::timeout, this, [this] { Detached::start(load(false), kTag); });
    connect(&focus, &FocusProvider::sessionRecorded, this, [this] { m_debounce->start(1000); });
    // Clears made before the card existed count as seen, so only a later one causes a reload.
    m_clearsSeen = {focus.historyClears(), focus.scopeClears()};
    connect(&focus, &FocusProvider::changed, this, [this] {
        const QPair<int, int> clears{focusState().historyClears(), focusState().scopeClears()};
        // The signal also comes for other changes; only a moved counter, say {2, 0} to {3, 0},
        // goes on to load.
        if (clears == m_clearsSeen)
            return;
        // Stored before the load starts, so another signal with the same counts returns above.
        m_clearsSeen = clears;
        Detached::start(load(true), kTag);
    });
    followFocusLook(this, [this] { restyle(); });
    restyle();
    QPointer<FocusWeekCard> self(this);
    PostFrame::nextTurn(this, [self] {
        if (!self)
            return;
        // The stored figures first, then the server's.
        Detached::start(
            [](QPointer<FocusWeekCard> card) -> QCoro::Task<> {
                // The card is a parameter because the coroutine's frame keeps parameters, while a
                // capture would die with the temporary lambda.
                co_await card->load(false);
                if (card)
                    co_await card->load(true);
            }(self),
            kTag);
    });
}

QCoro::Task<> FocusWeekCard::load(bool refresh)
{
    QPointer<FocusWeekCard> self(this);
    const QString language = AppState::get<LocaleProvider>().languageCode();
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the rest.
    const int localeFirst = QLocale(language).firstDayOfWeek() % 7;
    const qint64 now = focusState().nowMs();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now > 0 ? now : Clock::instance().nowMs()).date();
    const QPair<QString, QString> week = FocusWeek::range(today, FocusWeek::startFor(language, localeFirst));
    FocusStats stats;
    try {
        stats = co_await focusState().loadStats(week.first, week.second, std::nullopt, refresh);
    } catch (...) {
        // A failed load keeps the figures already shown, and the server load that follows a stored
        // one still runs.
        co_return;
    }
    if (!self)
        co_return;
    ++self->m_loads;
    self->m_seconds = stats.focusSeconds;
    self->m_pomodoros = stats.completedPomodoros;
    self->m_loaded = true;
    self->showFigures();
}

void FocusWeekCard::restyle()
{
    const FocusPalette palette = focusPaletteOf();
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 16px;"
                                 " padding: 12px 18px; font-weight: 600; }")
                      .arg(palette.text().name(), palette.tile().name(QColor::HexArgb), palette.tileBorder().name(QColor::HexArgb)));
    showFigures();
}

void FocusWeekCard::showFigures()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    // Empty until the first load has finished.
    const QString line = m_loaded ? FocusWeek::summary(t, AppState::get<LocaleProvider>().languageCode(), m_seconds, m_pomodoros)
                                  : QString();
    setText(t.plannerThisWeek() + FocusWeek::separator(AppState::get<LocaleProvider>().languageCode()) + line + QStringLiteral("   ") + t.reportsTitle() + QStringLiteral(" ›"));
    setAccessibleName(t.plannerThisWeek() + QStringLiteral(". ") + line + QStringLiteral(". ") + t.reportsTitle());
}

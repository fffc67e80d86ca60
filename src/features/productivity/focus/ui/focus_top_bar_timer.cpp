/*
 * Keeps one focus timer on display in a compact chip and turns clicks into calls on the shared
 * FocusProvider. The provider's changed signal leads to refresh, which takes the first active
 * timer and rebuilds the buttons when it differs from the copy in m_shown; nowChanged leads to
 * retick, which rewrites the clock's text alone. Click handlers read m_shown at the moment of the
 * click, so they act on the timer then displayed. Screens, toggling and stopping run as detached
 * tasks, which may outlast the chip.
 */
#include "features/productivity/focus/ui/focus_top_bar_timer.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_lifecycle.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

// The icon size set here is a starting value: rebuild lowers it to 6 by 6 for the clock, whose
// icon is a mere dot.
QToolButton *chipButton(QWidget *parent, const QString &key)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(key);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(18, 18));
    return b;
}

} // namespace

FocusTopBarTimer::FocusTopBarTimer(QWidget *parent)
    : QWidget(parent)
    , m_idle(chipButton(this, QStringLiteral("focus-top-bar-idle")))
    , m_clock(chipButton(this, QStringLiteral("focus-top-bar-clock")))
    , m_toggle(chipButton(this, QStringLiteral("focus-top-bar-toggle")))
    , m_stop(chipButton(this, QStringLiteral("focus-top-bar-stop")))
{
    setObjectName(QStringLiteral("focusTopBarTimer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(34);
    m_idle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_clock->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 6, 0);
    row->setSpacing(2);
    for (QToolButton *b : {m_idle, m_clock, m_toggle, m_stop})
        row->addWidget(b);

    connect(m_idle, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(openFocusScreen(this), kTag);
    });
    connect(m_clock, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        if (m_shown)
            Detached::start(openFocusScreen(this, m_shown->timerUgid), kTag);
    });
    connect(m_toggle, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        if (m_shown)
            Detached::start(focusState().toggle(m_shown->timerUgid), kTag);
    });
    connect(m_stop, &QToolButton::clicked, this, [this] { stop(); });

    FocusProvider &focus = focusState();
    connect(&focus, &FocusProvider::changed, this, [this] { refresh(); });
    connect(&focus, &FocusProvider::nowChanged, this, [this] { retick(); });
    // A new theme changes colours but not the timer, so without force the comparison in refresh
    // would return early and leave the old look.
    followFocusLook(this, [this] { refresh(true); });
    // The false asks for ticks while the chip is visible without counting it as an open focus
    // screen.
    new FocusTickerAttachment(this, false);
    refresh(true);
    // The timers' store is read once the window's first frame is out.
    QPointer<FocusTopBarTimer> self(this);
    AppLifecycle::instance().afterFirstFrame(this, [self] {
        PostFrame::nextTurn(self, [self] {
            if (self)
                Detached::start(focusState().initialize(), kTag);
        });
    });
}

void FocusTopBarTimer::refresh(bool force)
{
    const QList<FocusTimer> active = focusState().activeTimers();
    std::optional<FocusTimer> first = active.isEmpty() ? std::nullopt : std::optional<FocusTimer>(active.first());
    // Before the first build m_shown is empty, which equals the result for an empty list; m_built
    // keeps that from passing as already drawn.
    if (!force && m_built && first == m_shown)
        return;
    // Stored before rebuild, since rebuild, retick and paintEvent all read m_shown.
    m_shown = std::move(first);
    m_built = true;
    rebuild();
}

void FocusTopBarTimer::rebuild()
{
    // Counts full rebuilds; a tick goes through retick and leaves the number as it is.
    ++m_rebuilds;
    const FocusPalette palette = focusPaletteOf();
    focusWrap(this, palette);
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool active = m_shown.has_value();
    m_idle->setVisible(!active);
    m_clock->setVisible(active);
    m_toggle->setVisible(active);
    m_stop->setVisible(active);
    if (!active) {
        const QColor accent = focusPhaseColors(palette.paper, FocusKind::pomodoro, FocusPhase::focus, std::nullopt).first();
        m_idle->setText(t.focusKindPomodoro());
        m_idle->setToolTip(t.focusTitle());
        // A pill in the focus colour; its text and icon white on the dark looks.
        const QColor ink = palette.paper ? accent : QColor(Qt::white);
        QColor fill = accent;
        fill.setAlphaF(palette.paper ? 0.12f : 0.15f);
        m_idle->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/timer"), QSizeF(18, 18), ink, devicePixelRatioF())));
        // The 30 pixel content plus a 2 pixel border above and below gives 34, the chip's fixed
        // height, and the radius of 17 is half of that, so the ends are half circles; change these
        // together. HexArgb carries the fill's alpha into the style sheet, where a plain name
        // would make it opaque.
        m_idle->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 2px solid %3; border-radius: 17px;"
                                             " font-size: 13px; font-weight: 700; padding: 0 12px 0 9px; min-height: 30px; max-height: 30px; }")
                                  .arg(ink.name(), fill.name(QColor::HexArgb), accent.name()));
        update();
        return;
    }
    const FocusTimer &timer = *m_shown;
    const QColor accent = focusAccentOf(palette.paper, timer);
    const bool running = timer.state == FocusState::running;
    m_clock->setToolTip(timer.name);
    m_clock->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/fiber_manual_record"), QSizeF(6, 6), accent, devicePixelRatioF())));
    m_clock->setIconSize(QSize(6, 6));
    m_clock->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 14px; font-weight: 700; }")
                               .arg((running ? palette.text() : palette.dim()).name(QColor::HexArgb)));
    m_toggle->setIcon(QIcon(Icons::pixmap(running ? QStringLiteral("round/pause") : QStringLiteral("round/play_arrow"), QSizeF(18, 18),
                                          palette.text(), devicePixelRatioF())));
    m_toggle->setToolTip(running ? t.menuBarPause() : t.menuBarResume());
    // The button shows only an icon, so its accessible name has to be set, and it changes with the
    // state just as the tooltip does.
    m_toggle->setAccessibleName(m_toggle->toolTip());
    m_stop->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/stop"), QSizeF(18, 18), palette.text(), devicePixelRatioF())));
    m_stop->setToolTip(t.menuBarStop());
    m_stop->setAccessibleName(m_stop->toolTip());
    // Nothing above sets the clock's text, so it is filled here and does not wait for the next
    // tick.
    retick();
    update();
}

// Looks the timer up again by id instead of using the copy in m_shown. If the provider no longer
// has it, the last text stays until refresh replaces the timer.
void FocusTopBarTimer::retick()
{
    if (!m_shown)
        return;
    if (const std::optional<FocusTimer> now = focusState().timerById(m_shown->timerUgid))
        m_clock->setText(focusClockOf(*now, focusState().nowMs()));
}

void FocusTopBarTimer::stop()
{
    if (!m_shown)
        return;
    Haptics::mediumImpact();
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine's frame while captures would die with the temporary closure at the
    // first suspension. The QPointer turns null if the chip is deleted meanwhile.
    Detached::start(
        [](QPointer<FocusTopBarTimer> self, QString id, QString name) -> QCoro::Task<> {
            const std::optional<FocusUnfiled> unfiled = co_await focusState().stopAndAsk(id);
            if (!unfiled)
                co_return;
            // The chip can vanish or be hidden during the wait. The label is asked for only over a
            // visible chip; otherwise the record goes straight to fileUnfiled, so it is handled
            // either way.
            if (self && self->isVisible())
                co_await askFocusLabel(self, *unfiled, name);
            else
                focusState().fileUnfiled(*unfiled);
        }(this, m_shown->timerUgid, m_shown->name),
        kTag);
}

// Draws the pill behind the three buttons of a shown timer. The idle button brings its own pill
// through its style sheet, so nothing is painted then.
void FocusTopBarTimer::paintEvent(QPaintEvent *)
{
    if (!m_shown)
        return;
    const FocusPalette palette = focusPaletteOf();
    QColor accent = focusAccentOf(palette.paper, *m_shown);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // Inset by half the 1.5 pen so the outline is not cut at the edge: a height of 34 becomes
    // 32.5, with a corner radius of 16.25.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    QColor fill = accent;
    fill.setAlphaF(palette.paper ? 0.12f : 0.16f);
    p.fillPath(pill, fill);
    QColor line = accent;
    line.setAlphaF(0.7f);
    p.setPen(QPen(line, 1.5));
    p.drawPath(pill);
}

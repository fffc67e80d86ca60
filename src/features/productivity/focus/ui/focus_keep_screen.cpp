/*
 * Makes a tool button the switch for FocusProvider's keep-screen-on setting and has it point
 * itself out once with its own tooltip. The provider holds the setting and the button mirrors it,
 * restyling when a change signal finds it different from what was last drawn. That signal and
 * showEvent both queue maybeHint for a later turn, where the conditions are checked again before
 * the tip appears. The two counters below are shared by every button of the process, while the
 * preference under kHintKey carries the answer over to later runs.
 */
#include "features/productivity/focus/ui/focus_keep_screen.h"

#include "features/productivity/focus/focus_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "platform/preferences.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/clock.h"

#include <QPointer>
#include <QFontMetrics>
#include <QToolTip>

namespace {

// Once set, no control tries the hint again in this run.
bool hintHandled = false;
// Counts only tips that really became visible, so a refused tooltip leaves it as it was.
int hintCount = 0;

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

QColor amber(bool paper) { return paper ? QColor(0xD97706) : QColor(0xFBBF24); }

QString hex(const QColor &c) { return c.name(QColor::HexArgb); }

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

} // namespace

FocusKeepScreenOnButton::FocusKeepScreenOnButton(const FocusPalette &palette, bool labelled, QWidget *parent)
    : QToolButton(parent)
    , m_palette(palette)
    , m_labelled(labelled)
{
    setObjectName(QStringLiteral("focus-keep-screen-on"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    connect(this, &QToolButton::clicked, this, [this] { toggle(); });
    FocusProvider &focus = focusState();
    connect(&focus, &FocusProvider::changed, this, [this] {
        if (m_styledOn != focusState().keepScreenOn())
            restyle();
        // Several ticks may queue this before the first call runs; that call sets hintHandled and
        // the others return at once. The guarded pointer covers a button deleted in between.
        if (hintWanted() && !hintHandled)
            PostFrame::nextTurn(this, [self = QPointer(this)] {
                if (self)
                    self->maybeHint();
            });
    });
    restyle();
}

void FocusKeepScreenOnButton::setLook(const FocusPalette &palette, bool labelled)
{
    m_palette = palette;
    m_labelled = labelled;
    restyle();
}

int FocusKeepScreenOnButton::hintsShown()
{
    return hintCount;
}

void FocusKeepScreenOnButton::resetHintForTests()
{
    hintHandled = false;
    hintCount = 0;
}

void FocusKeepScreenOnButton::showEvent(QShowEvent *event)
{
    QToolButton::showEvent(event);
    // A timer may already be running when the button appears, so the hint cannot wait for the next
    // change signal.
    if (hintWanted() && !hintHandled)
        PostFrame::nextTurn(this, [self = QPointer(this)] {
            if (self)
                self->maybeHint();
        });
}

void FocusKeepScreenOnButton::restyle()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool on = focusState().keepScreenOn();
    m_styledOn = on;
    // The focus state tells its listeners every second while a timer runs; a look that has
    // not changed is not set again, so a tick neither restyles nor lays out the bar.
    const QString key = QStringList{QString::number(on), QString::number(m_labelled), QString::number(m_palette.paper),
                                    hex(m_palette.dim()), hex(m_palette.text()), hex(m_palette.field()), hex(m_palette.tileBorder()),
                                    t.focusKeepScreenOnTip(), t.focusKeepScreenOnShort()}
                            .join(u'|');
    if (key == m_styledAs)
        return;
    m_styledAs = key;
    const QColor mark = amber(m_palette.paper);
    // setChecked emits toggled but not clicked, so bringing the check in line does not run
    // toggle() again.
    setChecked(on);
    setToolTip(t.focusKeepScreenOnTip());
    setAccessibleName(t.focusKeepScreenOnTip());
    setIcon(QIcon(Icons::pixmap(on ? QStringLiteral("filled/local_cafe") : QStringLiteral("outlined/local_cafe"), QSizeF(18, 18),
                                on ? mark : m_palette.dim(), devicePixelRatioF())));
    if (m_labelled) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setText(on ? t.focusKeepScreenOnShort() + QStringLiteral("  ✓") : t.focusKeepScreenOnShort());
        setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; border-radius: 17px;"
                                     " min-height: 32px; padding: 0 12px; font-size: 13px; font-weight: %4; }")
                          .arg(hex(on ? m_palette.text() : m_palette.dim()),
                               hex(on ? withAlpha(mark, m_palette.paper ? 0.14 : 0.16) : m_palette.field()),
                               hex(on ? withAlpha(mark, 0.55) : m_palette.tileBorder()), on ? QStringLiteral("600") : QStringLiteral("500")));
    } else {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setText(QString());
        setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; padding: 6px; }")
                          .arg(on ? hex(withAlpha(mark, 0.16)) : QStringLiteral("transparent")));
    }
}

void FocusKeepScreenOnButton::toggle()
{
    Haptics::selectionClick();
    // What the button showed, not what the click made of its check.
    const bool current = focusState().keepScreenOn();
    focusState().setKeepScreenOn(!current);
    if (!hintHandled) {
        // Using the control counts as having seen the hint.
        hintHandled = true;
        Preferences::instance().setBool(kHintKey, true);
    }
    // The toast goes by the value before the click: if it was on, it has just been turned off.
    const AppLocalizations &t = CurrentTexts::of(this);
    ToastService::show(this, current ? t.focusKeepScreenOff() : t.focusKeepScreenOnEnabled(), ToastIcon::tip, 2000);
    restyle();
}

bool FocusKeepScreenOnButton::inFront() const
{
    if (!isVisible() || !window()->isVisible())
        return false;
    // A visible button on a page covered by another route is not in front. Without a route or a
    // navigator there is nothing to compare, and being visible is enough.
    Route *route = Route::of(this);
    if (!route)
        return true;
    Navigator *nav = Navigator::of(this);
    return !nav || nav->current() == route;
}

bool FocusKeepScreenOnButton::hintWanted() const
{
    const FocusProvider &focus = focusState();
    return focus.hasRunning() && !focus.keepScreenOn() && inFront();
}

void FocusKeepScreenOnButton::maybeHint()
{
    if (hintHandled || !hintWanted())
        return;
    // Set before the preference is read, so a hint seen in an earlier run settles this run too and
    // later ticks stop at the first check.
    hintHandled = true;
    if (Preferences::instance().getBool(kHintKey).value_or(false))
        return;
    // Under the control, moved in so the hint stays inside the window.
    const int tipWidth = QFontMetrics(QToolTip::font()).horizontalAdvance(toolTip()) + 16;
    QPoint at = mapTo(window(), rect().bottomLeft());
    // With a window 400 wide and a tip of 150, a button at x 380 gets its tip at 250. A tip wider
    // than the window gives a negative limit, which the outer max turns into 0.
    at.setX(std::max(0, std::min(at.x(), window()->width() - tipWidth)));
    QToolTip::showText(window()->mapToGlobal(at), toolTip(), this, QRect(), kHintMs);
    // A tip that did not come up is not stored as seen, so a later run may try again; this run
    // does not, as hintHandled stays set.
    if (!QToolTip::isVisible())
        return;
    ++hintCount;
    Preferences::instance().setBool(kHintKey, true);
    if (!m_hintTimer) {
        m_hintTimer = Clock::instance().createTimer(this);
        m_hintTimer->setSingleShot(true);
        connect(m_hintTimer, &ClockTimer::timeout, this, [] { QToolTip::hideText(); });
    }
    m_hintTimer->start(kHintMs);
}

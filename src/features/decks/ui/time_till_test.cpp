/*
 * Shows a pill of two halves, a status that counts down to the next test and a gear, and opens a
 * sheet for a tap on either. New inputs schedule a check after the next paint; the check hides the
 * status, declares the test ready or starts a one-second timer whose ticks end in the ready state.
 * Each change of state goes through applyShape(), which sets the row's height and the fade, except
 * for ticks that alter only the digits. The timer runs only while the widget is visible, and
 * showing it again repeats the check. The owner is told once per countdown that the test is ready.
 */
#include "features/decks/ui/time_till_test.h"

#include "features/decks/test_countdown.h"
#include "features/decks/ui/balance_cards_setting_dialog.h"
#include "features/decks/ui/test_interval_settings.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/paint_effects.h"
#include "toolkit/post_frame.h"
#include "toolkit/window_device_helper.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[TimeTillTest] ");
constexpr int kPillHeight = 40;
constexpr int kSettingsWidth = 48;

QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// A pill with its rounded corners on one side only: the two halves meet with straight edges.
QPainterPath halfPill(const QRectF &r, qreal radius, bool roundLeft)
{
    // Qt measures arc angles counterclockwise from three o'clock. The left half is walked
    // counterclockwise from its top right corner with sweeps of 90, the right half clockwise from
    // its top left corner with sweeps of -90. The radius must not exceed half the height, or the
    // two arcs would overlap.
    QPainterPath path;
    const qreal d = 2 * radius;
    if (roundLeft) {
        path.moveTo(r.right(), r.top());
        path.lineTo(r.left() + radius, r.top());
        path.arcTo(QRectF(r.left(), r.top(), d, d), 90, 90);
        path.lineTo(r.left(), r.bottom() - radius);
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 180, 90);
        path.lineTo(r.right(), r.bottom());
    } else {
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
        path.lineTo(r.left(), r.bottom());
    }
    path.closeSubpath();
    return path;
}

// The text's width with every digit as wide as the font's widest: the pill keeps its size
// while the seconds run, so a second repaints only the digits.
int steadyWidth(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    // Latin and Persian digits (from U+06F0) are measured apart, since their widths differ. If 8
    // is the widest Latin digit, 1:11 and 4:07 both measure as 8:88. One digit more or less still
    // changes the width.
    QChar widest[2] = {u'0', QChar(u'\u06F0')};
    for (int i = 1; i < 10; ++i) {
        if (metrics.horizontalAdvance(QChar(u'0' + i)) > metrics.horizontalAdvance(widest[0]))
            widest[0] = QChar(u'0' + i);
        if (metrics.horizontalAdvance(QChar(u'\u06F0' + i)) > metrics.horizontalAdvance(widest[1]))
            widest[1] = QChar(u'\u06F0' + i);
    }
    QString steady = text;
    for (QChar &c : steady) {
        if (c >= u'0' && c <= u'9')
            c = widest[0];
        else if (c >= u'\u06F0' && c <= u'\u06F9')
            c = widest[1];
    }
    return metrics.horizontalAdvance(steady);
}

} // namespace

// The colours and measures for one paint. look() makes them afresh at each call, so a new theme,
// lock or ready state needs no more than a repaint. An unset shadow means that none is drawn.
struct TimeTillTest::Look {
    QColor icon, text, editAndGear, lock;
    QColor fillFrom, fillTo, border;
    qreal borderWidth = 1, radius = 16;
    std::optional<BoxShadow> shadow;
    ThemeLook fontLook = ThemeLook::standard;
};

TimeTillTest::TimeTillTest(Inputs inputs, std::function<void()> onRefresh, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_onRefresh(std::move(onRefresh))
    , m_fade(new AnimationController(this, 500))
{
    // The vertical policy is fixed because applyShape() alone decides the height, down to 0 for a
    // folded row.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_fade, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    applyShape();
    scheduleCheck();
}

void TimeTillTest::setInputs(const Inputs &inputs)
{
    const bool sameCountdown = inputs.timeLastFinish == m_in.timeLastFinish && inputs.testTimeInterval == m_in.testTimeInterval;
    // The screen hands the same inputs on at each of its builds; they change nothing drawn.
    if (sameCountdown && inputs.boxUgid == m_in.boxUgid && inputs.themeName == m_in.themeName
        && inputs.isLocked == m_in.isLocked && inputs.hasReserveCards == m_in.hasReserveCards)
        return;
    m_in = inputs;
    // A new theme, lock or deck id with the same times leaves the running timer and the remaining
    // time as they are.
    if (sameCountdown) {
        applyShape();
        return;
    }
    // A new countdown may report its readiness again. The old timer stops first, as it would go on
    // ticking towards the old m_next until the check has run.
    m_readyNotified = false;
    stopTimer();
    scheduleCheck();
}

// The row takes its height as soon as a last finish is known, even before the first check gives it
// a text; until then the pill is held back by the fade.
bool TimeTillTest::isShown() const
{
    return !m_in.timeLastFinish.isEmpty() || m_isTestReady;
}

bool TimeTillTest::isTicking() const
{
    return m_timer && m_timer->isActive();
}

// Empty while neither readiness nor a remaining time is known. statusHalf(), textRect() and
// paintEvent all measure this same text, so their layouts agree.
QString TimeTillTest::statusText() const
{
    const AppLocalizations &l = CurrentTexts::of(this);
    if (m_isTestReady)
        return l.testReady();
    if (m_remainingTime.isEmpty())
        return QString();
    const bool persian = TestCountdown::writesPersianDigits(LocaleProvider::currentLanguageCode());
    return l.testTimeToTest(persian ? TestCountdown::toPersianNumbers(m_remainingTime) : m_remainingTime);
}

void TimeTillTest::scheduleCheck()
{
    // Outdates the checks scheduled earlier. When two calls come before one paint, the callback
    // holding 1 finds the counter at 2 and does nothing, and only the second one checks.
    const int generation = ++m_checkGeneration;
    if (m_in.timeLastFinish.isEmpty()) {
        // Nothing to count: the row folds away at once.
        checkReadiness();
        return;
    }
    applyShape();
    PostFrame::afterNextPaint(this, [this, generation] {
        if (generation == m_checkGeneration)
            checkReadiness();
    });
    // The check waits for a paint, so one is requested.
    update();
}

// Works out the state from the inputs and the clock alone, dropping the earlier result first, so
// it can be repeated at any time. It ends in one of three ways: nothing to count, ready, or
// counting with a new timer.
void TimeTillTest::checkReadiness()
{
    m_isTestReady = false;
    m_remainingTime.clear();
    m_next = TestCountdown::nextTestTime(m_in.timeLastFinish, m_in.testTimeInterval);
    if (!m_next) {
        stopTimer();
        applyShape();
        return;
    }
    if (TestCountdown::isReady(*m_next, Clock::instance().now())) {
        becomeReady(true);
        return;
    }
    setupTimer();
}

// Enters the ready state and reports it. A tick reports at once; checkReadiness() passes true, so
// the owner's refresh waits until the ready look has been painted.
void TimeTillTest::becomeReady(bool afterFrame)
{
    stopTimer();
    m_isTestReady = true;
    m_remainingTime.clear();
    applyShape();
    // One report per countdown: without the flag, a later check that finds the same test ready
    // would ask the owner to refresh again.
    if (m_readyNotified)
        return;
    // Set before the callback, which may come straight back through setInputs().
    m_readyNotified = true;
    if (!afterFrame) {
        if (m_onRefresh)
            m_onRefresh();
        return;
    }
    // The callback runs later, when the widget may be gone; the pointer is null then.
    QPointer<TimeTillTest> self(this);
    PostFrame::afterNextPaint(this, [self] {
        if (self && self->m_onRefresh)
            self->m_onRefresh();
    });
    update();
}

// Needs a value in m_next, which checkReadiness() has made sure of.
void TimeTillTest::setupTimer()
{
    stopTimer();
    // While hidden the text stays empty. The timer starts all the same, but its first tick stops
    // it, and showEvent() checks again.
    if (isVisible())
        m_remainingTime = TestCountdown::remaining(*m_next, Clock::instance().now());
    m_timer = Clock::instance().createTimer(this);
    connect(m_timer, &ClockTimer::timeout, this, &TimeTillTest::tick);
    m_timer->start(1000);
    // Called only once the remaining time is set. checkReadiness() has just cleared it, and
    // applying the shape in between would start a fade-out at each recheck.
    applyShape();
}

void TimeTillTest::tick()
{
    if (!isVisible() || !m_next) {
        stopTimer();
        return;
    }
    // The time left is worked out from the clock at each tick rather than counted down, so late or
    // skipped ticks add up to no error.
    const QDateTime now = Clock::instance().now();
    if (TestCountdown::isReady(*m_next, now)) {
        becomeReady(false);
        return;
    }
    // Both rectangles depend on the current text, so they are taken before it changes; the repaint
    // then covers the old digits and the new ones.
    const QRect pill = statusHalf();
    const QRect text = textRect();
    m_remainingTime = TestCountdown::remaining(*m_next, now);
    // A second that leaves the pill as wide as it was repaints only its digits: the whole row
    // would redraw the screen's background and the layers over it every second.
    if (statusHalf() == pill)
        update(text.united(textRect()));
    else
        applyShape();
}

// Repeats the offsets paintEvent uses for the text: 14 margin, 18 icon, 8 gap. If these differ
// from the painting, a tick leaves parts of old digits behind. With the status half at 48 and a
// text 100 wide, the text starts near 88 and the rectangle covers 87 to 189.
QRect TimeTillTest::textRect() const
{
    const QRect status = statusHalf();
    const QFont font = ThemeLooks::labelFont(look().fontLook, 14, QFont::Medium);
    const int textWidth = steadyWidth(font, statusText());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Past the icon and its gap, from the leading edge; a pixel more each side for antialiasing.
    const int x = rtl ? status.right() - 14 - 18 - 8 - textWidth : status.left() + 14 + 18 + 8;
    return QRect(x - 1, status.top() + 1, textWidth + 3, status.height() - 2);
}

void TimeTillTest::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Whatever passed while it was hidden counts: ready now, or the time left from now on.
    if (m_next && !m_isTestReady && !isTicking())
        checkReadiness();
}

void TimeTillTest::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopTimer();
}

void TimeTillTest::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // A tick can end here, inside the timer's own signal, so the timer is deleted later and not
    // while it is still emitting. The null pointer makes isTicking() false at once.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void TimeTillTest::applyShape()
{
    setFixedHeight(isShown() ? kRowHeight : 0);
    const double target = (!m_remainingTime.isEmpty() || m_isTestReady) ? 1 : 0;
    // Only a changed target starts the animation; otherwise each call during a fade would start it
    // anew.
    if (target != m_fadeTarget) {
        m_fadeTarget = target;
        m_fade->animateTo(target, 500);
    }
    // Needed even if height and fade stay the same, since the colours or the text may have
    // changed.
    update();
}

// Runs after the interval sheet's request, whatever its outcome. Clearing the flag lets readiness
// be reported again even if the countdown comes back with the same times.
void TimeTillTest::intervalChanged()
{
    m_readyNotified = false;
    if (m_onRefresh)
        m_onRefresh();
}

// Locked outranks ready, and ready outranks counting. Theme and device are weighed differently for
// the two groups below: papercraft on a tablet has brown icons and texts on the tablet's
// translucent white fill.
TimeTillTest::Look TimeTillTest::look() const
{
    Look l;
    const bool paper = ThemeLooks::of(m_in.themeName) == ThemeLook::papercraft;
    const bool tablet = DeviceHelper::isTablet(this);
    const bool locked = m_in.isLocked;
    l.fontLook = paper ? ThemeLook::papercraft : ThemeLook::standard;
    // Icons and texts: papercraft before tablet.
    if (paper) {
        l.icon = locked ? alpha(QColor(0x8B7355), 0.6) : m_isTestReady ? QColor(0x8B4513) : QColor(0xCD853F);
        l.text = locked ? alpha(QColor(0x8B7355), 0.6) : m_isTestReady ? QColor(0x8B4513) : QColor(0x654321);
        l.editAndGear = alpha(QColor(0xCD853F), 0.8);
        l.lock = alpha(QColor(0x8B7355), 0.6);
    } else if (tablet) {
        l.icon = locked ? alpha(Qt::white, 0.5) : m_isTestReady ? QColor(0x73F58D) : alpha(Qt::white, 0.9);
        l.text = locked ? alpha(Qt::white, 0.5) : m_isTestReady ? QColor(0x73F58D) : QColor(Qt::white);
        l.editAndGear = alpha(Qt::white, 0.7);
        l.lock = alpha(Qt::white, 0.5);
    } else {
        l.icon = locked ? QColor(0x9CA3AF) : m_isTestReady ? QColor(0x73F58D) : QColor(0x42EAD8);
        l.text = locked ? QColor(0x9CA3AF) : m_isTestReady ? QColor(0x73F58D) : QColor(Qt::white);
        l.editAndGear = alpha(QColor(0x42EAD8), 0.7);
        l.lock = QColor(0x9CA3AF);
    }
    // Backgrounds: tablet before papercraft.
    if (tablet) {
        l.fillFrom = alpha(Qt::white, 0.12);
        l.fillTo = alpha(Qt::white, 0.06);
        l.border = alpha(Qt::white, 0.15);
        l.shadow = BoxShadow{alpha(Qt::black, 0.2), QPointF(0, 4), 10, 0};
        l.radius = 20;
    } else if (paper) {
        l.fillFrom = QColor(0xFFF8E1);
        l.fillTo = QColor(0xF5F5DC);
        l.border = alpha(QColor(0xCD853F), locked ? 0.4 : 0.7);
        l.borderWidth = 2;
        l.shadow = BoxShadow{alpha(QColor(0x8B7355), 0.3), QPointF(2, 3), 6, 1};
        l.radius = 12;
    } else {
        l.fillFrom = locked ? alpha(QColor(0x6B7280), 0.15) : alpha(QColor(0x42EAD8), 0.15);
        l.fillTo = locked ? alpha(QColor(0x4B5563), 0.15) : alpha(QColor(0x4D5DFF), 0.15);
        l.border = locked ? alpha(QColor(0x6B7280), 0.3) : alpha(QColor(0x42EAD8), 0.3);
        l.radius = 16;
    }
    return l;
}

// The sum is margin 14, icon 18, gap 8, text, gap 8, small icon 14, margin 14. A text 100 wide
// gives 176, or 224 with the gear half; in a row 320 wide the pill starts at 48 and the gear half
// at 224. Right to left, the gear half starts at 48 and the status at 96.
QRect TimeTillTest::statusHalf() const
{
    const QFont font = ThemeLooks::labelFont(look().fontLook, 14, QFont::Medium);
    const int textWidth = steadyWidth(font, statusText());
    const int statusWidth = 14 + 18 + 8 + textWidth + 8 + 14 + 14;
    const int left = (width() - statusWidth - kSettingsWidth) / 2;
    const int top = (height() - kPillHeight) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRect(rtl ? left + kSettingsWidth : left, top, statusWidth, kPillHeight);
}

QRect TimeTillTest::settingsHalf() const
{
    const QRect status = statusHalf();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // QRect::right() is the last column inside the rectangle, so adding 1 makes the halves adjoin
    // without overlapping.
    return QRect(rtl ? status.left() - kSettingsWidth : status.right() + 1, status.top(), kSettingsWidth, kPillHeight);
}

QSize TimeTillTest::sizeHint() const
{
    return {320, isShown() ? kRowHeight : 0};
}

void TimeTillTest::paintEvent(QPaintEvent *)
{
    if (!isShown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_fade->value());
    const Look l = look();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF status = QRectF(statusHalf()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF settings = QRectF(settingsHalf()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The inset status half is 39 high, so the tablet's radius of 20 is cut to 19.5, as halfPill()
    // requires.
    const qreal radius = std::min(l.radius, status.height() / 2);
    const QPainterPath statusPath = halfPill(status, radius, !rtl);
    const QPainterPath settingsPath = halfPill(settings, radius, rtl);
    for (const auto &[rect, path] : {std::pair{status, statusPath}, std::pair{settings, settingsPath}}) {
        if (l.shadow)
            PaintEffects::paintShadow(p, rect, radius, *l.shadow);
        QLinearGradient fill(rect.topLeft(), rect.bottomRight());
        fill.setColorAt(0, l.fillFrom);
        fill.setColorAt(1, l.fillTo);
        p.setPen(QPen(l.border, l.borderWidth));
        p.setBrush(fill);
        p.drawPath(path);
    }

    // The status half, dimmed while the deck is locked.
    p.save();
    // setOpacity() replaces the painter's value instead of multiplying it, so the fade has to be
    // included again. The restore below ends the dimming before the gear is drawn.
    if (m_in.isLocked)
        p.setOpacity(m_fade->value() * 0.5);
    const QString icon = m_in.isLocked ? QStringLiteral("round/hourglass_empty")
                         : m_isTestReady ? QStringLiteral("round/check_circle")
                                         : QStringLiteral("round/timer");
    const QString text = statusText();
    const QFont font = ThemeLooks::labelFont(l.fontLook, 14, QFont::Medium);
    const int textWidth = steadyWidth(font, text);
    const qreal y = status.center().y();
    qreal x = rtl ? status.right() - 14 - 18 : status.left() + 14;
    Icons::paint(p, QRectF(x, y - 9, 18, 18), icon, l.icon);
    x = rtl ? x - 8 - textWidth : x + 18 + 8;
    p.setFont(font);
    p.setPen(l.text);
    // The box has the steady width, which narrower digits do not fill; centring spreads the spare
    // pixels over both sides.
    p.drawText(QRectF(x, status.top(), textWidth + 1, status.height()), Qt::AlignCenter, text);
    x = rtl ? x - 8 - 14 : x + textWidth + 8;
    Icons::paint(p, QRectF(x, y - 7, 14, 14), m_in.isLocked ? QStringLiteral("round/lock") : QStringLiteral("round/edit"),
                 m_in.isLocked ? l.lock : l.editAndGear);
    p.restore();

    Icons::paint(p, QRectF(settings.center().x() - 10, settings.center().y() - 10, 20, 20), QStringLiteral("round/settings"),
                 l.editAndGear);
}

void TimeTillTest::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isShown() || event->button() != Qt::LeftButton)
        return;
    // The position of the release decides, against the same rectangles the paint uses; the empty
    // row beside the pill does nothing.
    const QPoint at = event->position().toPoint();
    if (statusHalf().contains(at))
        openIntervalSheet();
    else if (settingsHalf().contains(at))
        openSettingsSheet();
}

void TimeTillTest::openIntervalSheet()
{
    // A lock blocks this sheet only; the gear's sheet still opens.
    if (m_in.isLocked)
        return;
    // The sheet's callback can run after this widget is gone, so it holds a guarded pointer
    // instead of `this`.
    QPointer<TimeTillTest> self(this);
    auto *sheet = new TestIntervalSettings(m_in.boxUgid, m_in.testTimeInterval, m_in.themeName, [self] {
        if (self)
            self->intervalChanged();
    });
    SheetOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    Detached::start(showModalBottomSheet(this, sheet, options), kTag);
}

void TimeTillTest::openSettingsSheet()
{
    QPointer<TimeTillTest> self(this);
    // This callback asks for a refresh without clearing m_readyNotified, as these settings leave
    // the ready report as it was.
    auto *sheet = new BalanceCardsSettingDialog(m_in.boxUgid, m_in.themeName, m_in.hasReserveCards, [self] {
        if (self && self->m_onRefresh)
            self->m_onRefresh();
    });
    SheetOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    Detached::start(showModalBottomSheet(this, sheet, options), kTag);
}

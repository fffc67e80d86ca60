#include "features/productivity/focus/ui/focus_views.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_accessible.h"
#include "l10n/app_localizations.h"
#include "platform/reduce_motion.h"
#include "toolkit/animation_controller.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/post_frame.h"
#include "utils/app_state.h"
#include "widgets/common/theme_look.h"

#include <QConicalGradient>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>


FocusPalette focusPaletteOf()
{
    const ThemeLooks::ScreenLook look = ThemeLooks::screenLook(&FocusPalette::baseFont);
    FocusPalette p;
    p.paper = look.paper;
    p.rtl = look.rtl;
    p.font = look.font;
    return p;
}

void focusWrap(QWidget *widget, const FocusPalette &palette)
{
    ThemeLooks::wrapInLook(widget, palette.rtl, palette.font);
}

QString focusStateText(const AppLocalizations &t, const FocusTimer &timer)
{
    if (timer.state == FocusState::paused)
        return t.focusPausedLabel();
    if (timer.kind == FocusKind::stopwatch)
        return t.focusKindStopwatch();
    if (timer.kind == FocusKind::countdown)
        return t.focusKindCountdown();
    switch (timer.phase) {
    case FocusPhase::shortBreak:
        return t.focusPhaseShortBreak();
    case FocusPhase::longBreak:
        return t.focusPhaseLongBreak();
    case FocusPhase::focus:
        break;
    }
    return t.focusPhaseFocus();
}

void followFocusLook(QWidget *widget, std::function<void()> rebuild)
{
    ThemeLooks::followLook(widget, std::move(rebuild));
}

FocusTickerAttachment::FocusTickerAttachment(QWidget *view, bool countsAsScreen)
    : QObject(view)
    , m_view(view)
    , m_countsAsScreen(countsAsScreen)
{
    view->installEventFilter(this);
    want(view->isVisible());
}

FocusTickerAttachment::~FocusTickerAttachment()
{
    if (!m_attached)
        return;
    m_attached = false;
    // A view that outlives the state (the app's end) has nothing left to tell.
    if (FocusProvider *focus = AppState::find<FocusProvider>()) {
        focus->detachTicker(this);
        if (m_countsAsScreen)
            FocusScreenPresence::set(*focus, this, false);
    }
}

bool FocusTickerAttachment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        want(event->type() == QEvent::Show);
    return false;
}

void FocusTickerAttachment::want(bool enabled)
{
    if (enabled == m_enabled && m_attached)
        return;
    m_enabled = enabled;
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    PostFrame::nextTurn(this, [this] {
        m_syncQueued = false;
        sync();
    });
}

void FocusTickerAttachment::sync()
{
    // The last wish of the turn wins: a view that left and came back is still attached.
    if (m_enabled == m_attached)
        return;
    FocusProvider *focus = m_enabled ? &AppState::get<FocusProvider>() : AppState::find<FocusProvider>();
    m_attached = m_enabled;
    if (!focus)
        return;
    if (m_attached)
        focus->attachTicker(this);
    else
        focus->detachTicker(this);
    if (m_countsAsScreen)
        FocusScreenPresence::set(*focus, this, m_attached);
}

void paintFocusProgressRing(QPainter &painter, const QRectF &square, double progress, const QList<QColor> &colors,
                            const QColor &track)
{
    const double r = (std::min(square.width(), square.height()) - 4) / 2;
    if (r <= 0)
        return;
    const QPointF c = square.center();
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, 4));
    painter.drawEllipse(circle);
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    if (p > 0 && !colors.isEmpty()) {
        // Qt sweeps counter-clockwise; the stops go first, last, first, so it reads the same
        // clockwise from the top.
        QConicalGradient g(c, 90);
        g.setColorAt(0, colors.first());
        g.setColorAt(0.5, colors.last());
        g.setColorAt(1, colors.first());
        QPen pen(QBrush(g), 4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        if (p >= 1)
            painter.drawEllipse(circle);
        else
            painter.drawArc(circle, 90 * 16, -int(std::lround(p * 360 * 16)));
    }
    painter.restore();
}

FocusClockText::FocusClockText(QWidget *parent)
    : QWidget(parent)
{
    FocusAccessible::install();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double FocusClockText::cellWidth(QChar c, double pixelSize)
{
    return pixelSize * (c == QLatin1Char(':') ? 0.30 : 0.68);
}

double FocusClockText::rowWidth() const
{
    double w = 0;
    for (QChar c : m_text)
        w += cellWidth(c, m_pixelSize);
    return w;
}

void FocusClockText::setText(const QString &text)
{
    if (text == m_text)
        return;
    const bool sameCells = text.size() == m_text.size() && text.count(QLatin1Char(':')) == m_text.count(QLatin1Char(':'));
    m_text = text;
    setAccessibleName(text);
    if (!sameCells)
        updateGeometry();
    update();
}

void FocusClockText::setLook(const QColor &color, double pixelSize)
{
    if (color == m_color && qFuzzyCompare(pixelSize, m_pixelSize))
        return;
    const bool resized = !qFuzzyCompare(pixelSize, m_pixelSize);
    m_color = color;
    m_pixelSize = pixelSize > 0 ? pixelSize : 14;
    if (resized)
        updateGeometry();
    update();
}

QSize FocusClockText::sizeHint() const
{
    return QSize(int(std::ceil(rowWidth())), int(std::ceil(m_pixelSize * 1.1)));
}

QRectF FocusClockText::cellRect(int index) const
{
    if (index < 0 || index >= m_text.size())
        return {};
    // Centred in the widget, whatever its layout direction.
    double x = (width() - rowWidth()) / 2;
    for (int i = 0; i < index; ++i)
        x += cellWidth(m_text[i], m_pixelSize);
    return QRectF(x, 0, cellWidth(m_text[index], m_pixelSize), height());
}

void FocusClockText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setPixelSize(std::max(1, int(std::lround(m_pixelSize))));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(m_color);
    for (int i = 0; i < m_text.size(); ++i)
        p.drawText(cellRect(i), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, QString(m_text[i]));
}

FocusCalmRing::FocusCalmRing(double size, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_child(child)
    , m_breath(new AnimationController(this, 6000))
    , m_loops(new IdlePausableLoops(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    if (m_child)
        m_child->setParent(this);
    connect(m_breath, &AnimationController::valueChanged, this, [this] {
        if (m_state == FocusState::running)
            update();
    });
}

void FocusCalmRing::setRingSize(double size)
{
    m_size = size;
    setFixedSize(sizeHint());
    update();
}

void FocusCalmRing::setScale(double scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    update();
}

bool FocusCalmRing::breathing() const
{
    return m_state == FocusState::running && !ReduceMotion::isOn();
}

void FocusCalmRing::setLook(FocusState state, const QColor &accent, const QColor &track)
{
    const bool same = state == m_state && accent == m_accent && track == m_track;
    m_state = state;
    m_accent = accent;
    m_track = track;
    redecide();
    if (!same)
        update();
}

void FocusCalmRing::redecide()
{
    if (breathing()) {
        if (!m_breath->isAnimating())
            m_loops->idleLoop(m_breath, [this] { m_breath->repeat(); });
    } else {
        m_loops->cancelIdleLoop(m_breath);
        m_breath->stop();
    }
}

void FocusCalmRing::resizeEvent(QResizeEvent *)
{
    placeChild();
}

bool FocusCalmRing::event(QEvent *event)
{
    // A child whose size changed (a longer clock) is centred again.
    if (event->type() == QEvent::LayoutRequest)
        placeChild();
    return QWidget::event(event);
}

void FocusCalmRing::placeChild()
{
    if (!m_child)
        return;
    // Only as large as it needs, so repainting the child leaves the rest of the ring alone.
    const QSize hint = m_child->sizeHint().boundedTo(size());
    m_child->setGeometry(QRect(QPoint((width() - hint.width()) / 2, (height() - hint.height()) / 2), hint));
}

void FocusCalmRing::paintEvent(QPaintEvent *)
{
    const double s = stroke();
    // The pop grows the circle into the glow's margin.
    const double r = m_scale * (std::min(width(), height()) - 6 * s) / 2;
    if (r <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QPointF c = QRectF(rect()).center();
    const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
    auto at = [](QColor col, double opacity) {
        col.setAlphaF(float(opacity));
        return col;
    };
    switch (m_state) {
    case FocusState::running: {
        const double strength = FocusFaceLayout::breathStrength(m_breath->value(), !breathing());
        p.setPen(QPen(at(m_accent, 0.1 * strength + 0.04), 6 * s));
        p.drawEllipse(circle);
        p.setPen(QPen(at(m_accent, 0.3 * strength + 0.5), s));
        p.drawEllipse(circle);
        break;
    }
    case FocusState::paused:
        p.setPen(QPen(m_track, s));
        p.drawEllipse(circle);
        p.setPen(QPen(at(m_accent, 0.35), s));
        p.drawEllipse(circle);
        break;
    case FocusState::idle:
        p.setPen(QPen(m_track, s));
        p.drawEllipse(circle);
        break;
    }
}

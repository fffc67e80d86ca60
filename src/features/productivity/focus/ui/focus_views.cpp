#include "features/productivity/focus/ui/focus_views.h"

#include "features/productivity/focus/focus_provider.h"
#include "platform/reduce_motion.h"
#include "toolkit/animation_controller.h"
#include "toolkit/idle_pausable_loops.h"
#include "utils/app_state.h"
#include "widgets/common/theme_look.h"

#include <QConicalGradient>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

int &visibleScreens()
{
    static int n = 0;
    return n;
}

} // namespace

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
    if (view->isVisible())
        setShown(true);
}

FocusTickerAttachment::~FocusTickerAttachment()
{
    setShown(false);
}

bool FocusTickerAttachment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        setShown(event->type() == QEvent::Show);
    return false;
}

void FocusTickerAttachment::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_countsAsScreen)
        visibleScreens() += shown ? 1 : -1;
    // A view that outlives the state (the app's end) has nothing left to tell.
    FocusProvider *focus = shown ? &AppState::get<FocusProvider>() : AppState::find<FocusProvider>();
    if (!focus)
        return;
    if (shown)
        focus->attachTicker(this);
    else
        focus->detachTicker(this);
    if (m_countsAsScreen)
        focus->setFocusScreenVisible(visibleScreens() > 0);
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
    if (m_child)
        m_child->setGeometry(rect());
}

void FocusCalmRing::paintEvent(QPaintEvent *)
{
    const double s = stroke();
    const double r = (std::min(width(), height()) - 6 * s) / 2;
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

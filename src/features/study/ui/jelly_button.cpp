/*
 * Draws a round button whose squash and glow follow one animated number, and runs a callback when
 * it is tapped. A left press inside the circle animates that number towards 1, and the release
 * hands it to a spring that pulls it back to 0. A change of the value schedules a repaint, and
 * paintEvent reads it once to work out the scale and the glow. A release inside the circle runs
 * the callback first, one outside it only springs back.
 */
#include "features/study/ui/jelly_button.h"

#include "platform/haptics.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "toolkit/unbounded_animation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace {

// Goes straight from a (t = 0) to b (t = 1) per channel: a red of 0.2 mixed 0.45 towards white
// gives 0.2 + 0.8 * 0.45 = 0.56. The result is opaque whatever alpha the inputs had.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), 1.0f);
}

// Replaces the colour's alpha instead of multiplying it; c is a copy, so the caller's colour stays
// as it was.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

} // namespace

JellyButton::JellyButton(QString icon, QColor color, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_color(color)
    , m_onTap(std::move(onTap))
    , m_ctrl(new UnboundedAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kDiameter + 2 * kMargin, kDiameter + 2 * kMargin);
    // update() is overloaded, so qOverload<> picks the one without arguments.
    connect(m_ctrl, &UnboundedAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

double JellyButton::press() const
{
    return m_ctrl->value();
}

// 24 at rest and 42 when pressed. The lower bound of 10 takes hold once an overshoot goes below
// about -0.78.
double JellyButton::glow(double v)
{
    return std::clamp(24 + 18 * v, 10.0, 42.0);
}

// 2 at rest, 6 when pressed, and 0 from v = -0.5 down, so an overshoot never makes it negative.
double JellyButton::spread(double v)
{
    return std::clamp(2 + 4 * v, 0.0, 6.0);
}

QSize JellyButton::sizeHint() const
{
    return size();
}

void JellyButton::_onTapDown()
{
    Haptics::mediumImpact();
    // The spring of an earlier release may still be running when the next press comes.
    m_ctrl->stop();
    m_ctrl->animateTo(1, kPressMs, Curves::easeIn());
}

void JellyButton::_onTap()
{
    // Calling an empty std::function throws, so a button without a callback just springs back.
    if (m_onTap)
        m_onTap();
    springBack();
}

void JellyButton::_onTapCancel()
{
    springBack();
}

// With a mass of 1 the spring would stop overshooting at a damping of 2 * sqrt(180), about 26.8;
// 12 is well below that, hence the wobble past 0.
void JellyButton::springBack()
{
    m_ctrl->animateWith({1, kStiffness, kDamping}, 0, 0);
}

void JellyButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF c = QRectF(rect()).center();
    if (QLineF(c, event->position()).length() > kDiameter / 2.0) {
        // An ignored press goes on to the parent, so the corners outside the circle do not act as
        // the button.
        event->ignore();
        return;
    }
    _onTapDown();
}

void JellyButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF c = QRectF(rect()).center();
    // Qt keeps sending the mouse to the pressed widget, so the release can lie outside the circle;
    // that counts as a cancel.
    if (QLineF(c, event->position()).length() <= kDiameter / 2.0)
        _onTap();
    else
        _onTapCancel();
}

void JellyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double v = press();
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    // Scaled about the centre, thanks to the translate before it. At v = 1 the 64 px circle is
    // about 78 wide and 46 tall; at v = -0.2 it is about 61 wide and 68 tall.
    p.scale(1 + 0.22 * v, 1 - 0.28 * v);
    const double r = kDiameter / 2.0;
    const QRectF circle(-r, -r, 2 * r, 2 * r);
    // The halo and the glow fade out within the button's own margin, so no edge of them shows.
    auto glowRing = [&p, r](QColor color, QPointF offset, double reach) {
        QRadialGradient g(offset, r + reach);
        g.setColorAt(0, color);
        // The colour stays full up to the circle's edge and fades only beyond it: with r = 32 and
        // a reach of 22 this stop lies at 32 / 54, about 0.59.
        g.setColorAt(r / (r + reach), color);
        g.setColorAt(1, alpha(color, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(offset, r + reach, r + reach);
    };
    const double room = kMargin - 2;
    glowRing(alpha(m_color, 0.22), QPointF(0, 2), room);
    // The glow sits 6 px lower, so its reach is cut by the same 6 to stay in the margin. At rest
    // it is 24 / 2 + 2 = 14; pressed, 42 / 2 + 6 = 27 is cut to 16.
    glowRing(alpha(m_color, 0.6 * 0.6), QPointF(0, 6), std::min(room - 6, glow(v) / 2 + spread(v)));
    PaintEffects::paintShadow(p, circle, r, BoxShadow{alpha(Qt::black, 0.28), QPointF(0, 5), 10, 0});
    // Centre (-0.3, -0.5) in half sides; the radius a share of the whole side.
    QRadialGradient fill(QPointF(-0.3 * r, -0.5 * r), 0.85 * 2 * r);
    fill.setColorAt(0, mix(m_color, Qt::white, 0.45));
    fill.setColorAt(0.55, m_color);
    fill.setColorAt(1, mix(m_color, Qt::black, 0.22));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);

    // Gloss near the top left and a sheen near the bottom.
    const QRectF gloss(circle.left() + 9, circle.top() + 6, 22, 14);
    QRadialGradient glossFill(gloss.center(), 11);
    glossFill.setColorAt(0, alpha(Qt::white, 0.72));
    glossFill.setColorAt(1, alpha(Qt::white, 0));
    p.setBrush(glossFill);
    p.drawEllipse(gloss);
    const QRectF sheen(circle.left() + 16, circle.bottom() - 7 - 8, circle.width() - 32, 8);
    QLinearGradient sheenFill(sheen.topLeft(), sheen.topRight());
    sheenFill.setColorAt(0, alpha(Qt::white, 0));
    sheenFill.setColorAt(0.5, alpha(Qt::white, 0.2));
    sheenFill.setColorAt(1, alpha(Qt::white, 0));
    p.setBrush(sheenFill);
    p.drawRoundedRect(sheen, 4, 4);

    const QRectF icon(-14, -14, 28, 28);
    Icons::paintShadow(p, icon, m_icon, BoxShadow{alpha(Qt::black, 0.3), QPointF(0, 2), 8, 0});
    Icons::paint(p, icon, m_icon, Qt::white);
}

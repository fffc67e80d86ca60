/*
 * Plays a scene as a chain of named animations: fade, title, sources, then the looping particles,
 * and after a pause the card with its glow, which starts flipping once it has popped. The
 * constructor wires the chain and ties animations to the regions they change; painting reads their
 * current values and keeps no progress of its own. sourcesArea and cardArea must cover whatever
 * paintSources and paintCard can draw, because they decide both what is repainted and whether
 * those two methods run at all.
 */
#include "widgets/login/ai_card_generator_animation.h"

#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "widgets/login/animated_painters.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// `offset` runs from the box's centre before scaling; `delay` is the value of the sources
// animation at which this source begins to appear.
struct Source {
    QString icon;
    QColor color;
    QPointF offset;
    double delay;
};

// Offsets and colours are repeated in animated_painters.cpp for the particle flows, so a source
// moved here has to move there too. Each source takes 0.55 to appear, so the last one, delayed by
// 0.45, is complete exactly at 1.
const Source kSources[] = {
    {QStringLiteral("round/mic"), QColor(0xFFE91E63), {-90, -45}, 0},
    {QStringLiteral("round/picture_as_pdf"), QColor(0xFFFF5722), {90, -45}, 0.15},
    {QStringLiteral("round/image"), QColor(0xFF4CAF50), {-90, 45}, 0.3},
    {QStringLiteral("round/text_fields"), QColor(0xFF2196F3), {90, 45}, 0.45},
};

const QColor kLight{0xFF9F7DFF};
const QColor kDeep{0xFF7B61FF};

// The glow as the shadows take it, in tenths: each tenth's shadows are made once and then
// found again, where every frame's own value would blur five new shadows a frame.
double shadowGlow(double glow)
{
    // A glow between 0 and 1 can give eleven values; 0.26 and 0.34 both become 0.3.
    return std::round(glow * 10) / 10;
}

QColor at(QColor c, double opacity)
{
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

constexpr double kPi = std::numbers::pi;

} // namespace

AiCardGeneratorAnimation::AiCardGeneratorAnimation(int startDelayMs, QString fontFamily, double scale, QWidget *parent)
    : IntroModule(startDelayMs, std::move(fontFamily), scale, parent)
    , m_frame{{}, QStringLiteral("round/auto_fix_high"), {}, 4, 20}
    // The particles and their glows keep well inside their rectangle.
    , m_particles(4 * scale)
{
    make(QStringLiteral("fadeIn"), 500, QEasingCurve::OutQuad);
    make(QStringLiteral("title"), 700, QEasingCurve::OutCubic);
    make(QStringLiteral("sources"), 1200, QEasingCurve::OutCubic);
    make(QStringLiteral("particles"), 2000);
    // The elastic curve passes 1 before it settles, so the card is briefly larger than its final
    // size; cardArea leaves room for that.
    make(QStringLiteral("card"), 800, QEasingCurve::OutElastic);
    make(QStringLiteral("flip"), 3000);
    make(QStringLiteral("glow"), 1500);
    // The fade repaints the whole module and the title its header; the rest moves below them,
    // where the particles are drawn again only when they move.
    repaintFrameOnTicks(&m_frame);
    // The sources animation counts here as well, because the particles become visible during its
    // second half.
    onTicks({QStringLiteral("particles"), QStringLiteral("sources")}, [this] { onParticleTick(); });
    onTicks({QStringLiteral("sources"), QStringLiteral("glow")}, [this] { update(sourcesArea()); });
    onTicks({QStringLiteral("card"), QStringLiteral("flip"), QStringLiteral("glow")}, [this] { update(cardArea()); });
    whenDone(QStringLiteral("fadeIn"), [this] { start(QStringLiteral("title")); });
    whenDone(QStringLiteral("title"), [this] { start(QStringLiteral("sources")); });
    whenDone(QStringLiteral("sources"), [this] {
        loop(QStringLiteral("particles"));
        after(800, [this] {
            start(QStringLiteral("card"));
            loop(QStringLiteral("glow"), true);
        });
    });
    // Flipping waits for the pop to end, so the overshoot and the turn do not overlap.
    whenDone(QStringLiteral("card"), [this] { loop(QStringLiteral("flip")); });
}

void AiCardGeneratorAnimation::begin()
{
    start(QStringLiteral("fadeIn"));
}

void AiCardGeneratorAnimation::setTexts(const QString &title, const QString &subtitle)
{
    m_frame.title = title;
    m_frame.subtitle = subtitle;
    update();
}

QSize AiCardGeneratorAnimation::sizeHint() const
{
    // This is the 300 x 160 box that boxOrigin places and the painting fills; the numbers have to
    // stay in step.
    return QSize(qRound(300 * m_scale), qRound(m_frame.headerHeight(m_scale) + 160 * m_scale));
}

QTransform AiCardGeneratorAnimation::flip(double angle)
{
    // A turn about the y axis followed by a projection with w = 1 + 0.001 z; for a point of the
    // plane z = 0 that turn gives z = -x sin(angle).
    const double c = std::cos(angle), s = std::sin(angle);
    // A point (x, y) maps to x cos(angle) and y, both divided by w = 1 - 0.001 x sin(angle). At 30
    // degrees the edge x = 35 has w = 0.9825, so a corner at y = 45 is drawn at about 45.8.
    return QTransform(c, 0, -0.001 * s, 0, 1, 0, 0, 0, 1);
}

bool AiCardGeneratorAnimation::showsBack(double angle)
{
    // fmod keeps the sign of its input, so a full turn is added and the remainder taken again:
    // -3π/4 becomes 5π/4, which shows the back. Exactly edge on, at π/2, counts as the front.
    const double a = std::fmod(std::fmod(angle, 2 * kPi) + 2 * kPi, 2 * kPi);
    return a > kPi / 2 && a < 3 * kPi / 2;
}

void AiCardGeneratorAnimation::paintSources(QPainter &p, const QPointF &centre) const
{
    const double s = m_scale;
    const double sources = animated(QStringLiteral("sources"));
    const double glow = controller(QStringLiteral("glow"))->value();
    for (const Source &source : kSources) {
        // When the animation stands at 0.5, the four sources stand at about 0.91, 0.64, 0.36 and
        // 0.09.
        const double t = qBound(0.0, (sources - source.delay) / 0.55, 1.0);
        if (t <= 0)
            continue;
        p.save();
        // Multiplied rather than set, so an opacity already on the painter stays in force.
        p.setOpacity(p.opacity() * t);
        // A right-to-left language reads the sources from the top right; the glyphs stay as they are.
        const QPointF offset(layoutDirection() == Qt::RightToLeft ? -source.offset.x() : source.offset.x(), source.offset.y());
        p.translate(centre + offset * s);
        // Grows from half to full size, then up to a tenth more with the glow. That maximum of 1.1
        // is the 22 in sourcesArea.
        const double grow = (0.5 + 0.5 * t) * (1 + 0.1 * glow * t);
        p.scale(grow, grow);
        const QRectF circle(-20 * s, -20 * s, 40 * s, 40 * s);
        // The shadow takes the glow in steps while the scale above takes the exact value, so the
        // movement stays smooth.
        PaintEffects::paintShadow(p, circle, 20 * s,
                                  BoxShadow{at(source.color, 0.3 * t), {}, (12 + 8 * shadowGlow(glow)) * s, 2 * s});
        p.setPen(QPen(at(source.color, 0.5), 2));
        p.setBrush(at(source.color, 0.15));
        p.drawEllipse(circle);
        Icons::paint(p, QRectF(-10 * s, -10 * s, 20 * s, 20 * s), source.icon, source.color);
        p.restore();
    }
}

void AiCardGeneratorAnimation::paintCard(QPainter &p, const QPointF &centre) const
{
    const double card = animated(QStringLiteral("card"));
    // Before the pop there is nothing to see, and a scale of 0 would leave a transform that cannot
    // be inverted.
    if (card == 0)
        return;
    const double s = m_scale;
    const double glow = controller(QStringLiteral("glow"))->value();
    const double angle = 2 * kPi * controller(QStringLiteral("flip"))->value();
    const bool back = showsBack(angle);
    p.save();
    // Only the opacity is clamped; the scale below keeps the overshoot, which makes the pop
    // visible.
    p.setOpacity(p.opacity() * qBound(0.0, card, 1.0));
    p.translate(centre);
    p.scale(card, card);
    // The left factor applies first: a point is flipped in the card's own coordinates, then scaled
    // and moved into place. The other order would turn the card about the widget's left edge.
    p.setTransform(flip(angle) * p.transform());
    const QRectF body(-35 * s, -45 * s, 70 * s, 90 * s);
    const double shade = shadowGlow(glow);
    PaintEffects::paintShadow(p, body, 8 * s, BoxShadow{at(kLight, 0.4 + 0.2 * shade), {}, (16 + 10 * shade) * s, 2 * s});
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, back ? kDeep : kLight);
    fill.setColorAt(1, back ? kLight : kDeep);
    QPainterPath shape;
    shape.addRoundedRect(body, 8 * s, 8 * s);
    p.fillPath(shape, fill);
    if (back) {
        // Turned a further half turn, so the back reads the right way round.
        p.scale(-1, 1);
        const struct {
            double width;
            int alpha;
        } bars[] = {{45, 204}, {35, 153}, {40, 128}};
        // Three bars of 4 and two gaps of 6 make 24, so at scale 1 the bars start at -12, -2 and
        // 8, and the last ends at 12.
        double y = -(4 * 3 + 6 * 2) * s / 2;
        for (const auto &bar : bars) {
            QPainterPath line;
            line.addRoundedRect(QRectF(-bar.width * s / 2, y, bar.width * s, 4 * s), 2 * s, 2 * s);
            p.fillPath(line, QColor(255, 255, 255, bar.alpha));
            y += 10 * s;
        }
    } else {
        const QColor ink(255, 255, 255, 230);
        const double textHeight = 14 * s * 1.3;
        // Icon, gap and text are centred as one block: at scale 1 they take 28 + 4 + 18.2 = 50.2,
        // so the icon starts at -25.1 and the text at 6.9.
        const double top = -(28 * s + 4 * s + textHeight) / 2;
        Icons::paint(p, QRectF(-14 * s, top, 28 * s, 28 * s), QStringLiteral("round/auto_awesome"), ink);
        p.setFont(font(14 * s, 700, 0));
        p.setPen(ink);
        p.drawText(QRectF(-35 * s, top + 32 * s, 70 * s, textHeight), Qt::AlignCenter, QStringLiteral("AI"));
    }
    p.restore();
}

QPointF AiCardGeneratorAnimation::boxOrigin() const
{
    return QPointF((width() - 300 * m_scale) / 2, m_frame.headerHeight(m_scale));
}

QRect AiCardGeneratorAnimation::sourcesArea() const
{
    const double s = m_scale;
    const QPointF centre = boxOrigin() + QPointF(150 * s, 80 * s);
    // A circle of 40 grown by a tenth, its spread and the blur of the strongest glow.
    const double reach = 22 * s + 2 * s + 3 * PaintEffects::blurSigma(20 * s) + 2;
    QRectF area;
    for (const Source &source : kSources)
        for (const double side : {-1.0, 1.0}) {
            // Taking both signs of x covers the mirrored places of a right-to-left layout without
            // asking for the direction.
            const QPointF at = centre + QPointF(side * source.offset.x(), source.offset.y()) * s;
            area |= QRectF(at - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
        }
    return area.toAlignedRect() & rect();
}

QRect AiCardGeneratorAnimation::cardArea() const
{
    const double s = m_scale;
    const QPointF centre = boxOrigin() + QPointF(150 * s, 80 * s);
    // The card with its spread and its strongest glow, turned towards the viewer as far as the
    // perspective brings it, and grown by the pop's overshoot while it pops.
    const double shadow = 2 * s + 3 * PaintEffects::blurSigma(26 * s) + 2;
    const double x = 35 * s + shadow;
    const double y = 45 * s + shadow;
    // The smallest divisor w a turn can produce. For x = 80 it is 0.92, so the reach grows to
    // about 87.
    const double nearest = 1 - 0.001 * x;
    // The larger factor holds only during the pop, which keeps the repainted area small for the
    // endless flipping afterwards.
    const double grown = controller(QStringLiteral("card"))->isAnimating() ? 1.5 : 1.0;
    const QSizeF reach(grown * x / nearest, grown * y / nearest);
    return QRectF(centre - QPointF(reach.width(), reach.height()), 2 * reach).toAlignedRect() & rect();
}

ParticleFlowPainter AiCardGeneratorAnimation::particlePainter() const
{
    return ParticleFlowPainter(controller(QStringLiteral("particles"))->value(), animated(QStringLiteral("sources")), m_scale);
}

void AiCardGeneratorAnimation::onParticleTick()
{
    m_particles.setMargin(4 * m_scale);
    // The layer works in the box's coordinates, so its bounds move by the box's origin before they
    // are cut to the widget.
    if (m_particles.setPainter(particlePainter(), QSizeF(300 * m_scale, 160 * m_scale)))
        update(m_particles.bounds().translated(boxOrigin()).toAlignedRect() & rect());
}

void AiCardGeneratorAnimation::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintFeatureFrame(p, m_frame, event->region());
    const double s = m_scale;
    const QPointF box = boxOrigin();
    p.save();
    p.translate(box);
    if (layoutDirection() == Qt::RightToLeft) {
        // The flows follow their sources to the other side.
        p.translate(300 * s, 0);
        // Together with the shift this maps x to 300 - x at scale 1, keeping the picture inside
        // the box: a flow starting at 60 now starts at 240.
        p.scale(-1, 1);
    }
    // Set here as well as on the tick, since a paint can come for other reasons, such as a resize.
    m_particles.setMargin(4 * s);
    m_particles.setPainter(particlePainter(), QSizeF(300 * s, 160 * s));
    m_particles.paint(p);
    p.restore();
    const QPointF centre = box + QPointF(150 * s, 80 * s);
    if (event->region().intersects(sourcesArea()))
        paintSources(p, centre);
    if (event->region().intersects(cardArea()))
        paintCard(p, centre);
}

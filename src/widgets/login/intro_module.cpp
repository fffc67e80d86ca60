/*
 * Runs a widget's scripted animation from named controllers and draws the title block shared by
 * the feature modules. A subclass registers controllers with make(), wires repaints and follow-up
 * steps to them, and implements begin() to start the first one; start(), loop(), after() and
 * whenDone() carry the script on from there. Painting reads progress through animated(), which
 * applies the curve stored under the same name. A name has to be made before it is started or
 * wired, because those calls use the looked-up controller directly.
 */
#include "widgets/login/intro_module.h"

#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/post_frame.h"
#include "utils/clock.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QPainter>

IntroModule::IntroModule(int startDelayMs, QString fontFamily, double scale, QWidget *parent)
    : QWidget(parent)
    , m_family(std::move(fontFamily))
    , m_scale(scale)
    , m_startDelayMs(startDelayMs)
    , m_loops(new IdlePausableLoops(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // begin() is pure virtual here, so it is left to a later callback, when the subclass is fully
    // constructed.
    PostFrame::afterNextPaint(this, [this] { after(m_startDelayMs, [this] { begin(); }); });
}

void IntroModule::setScale(double scale)
{
    // Layout code can pass the same scale on every pass without causing a relayout or a signal.
    if (scale == m_scale)
        return;
    m_scale = scale;
    updateGeometry();
    update();
    Q_EMIT scaleChanged();
}

void IntroModule::setOpacity(double opacity)
{
    // Clamping comes before the comparison, so 1.2 on a fully opaque module counts as no change.
    opacity = qBound(0.0, opacity, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void IntroModule::setFontFamily(const QString &family)
{
    m_family = family;
    update();
}

AnimationController *IntroModule::controller(const QString &name) const
{
    return m_controllers.value(name);
}

double IntroModule::animated(const QString &name) const
{
    AnimationController *c = m_controllers.value(name);
    if (!c)
        return 0;
    // The controller holds linear progress and the curve is applied only on reading. A name
    // without a controller reads as 0.
    return QEasingCurve(m_curves.value(name)).valueForProgress(c->value());
}

QStringList IntroModule::started() const
{
    return m_started;
}

AnimationController *IntroModule::make(const QString &name, int durationMs, QEasingCurve::Type curve)
{
    auto *c = new AnimationController(this, durationMs);
    m_controllers.insert(name, c);
    m_curves.insert(name, curve);
    return c;
}

void IntroModule::start(const QString &name)
{
    // A name is added on every start, so one started twice is listed twice.
    m_started << name;
    m_controllers.value(name)->forward();
}

void IntroModule::loop(const QString &name, bool backAndForth)
{
    m_started << name;
    AnimationController *c = m_controllers.value(name);
    m_loops->idleLoop(c, [c, backAndForth] { c->repeat(backAndForth); });
}

void IntroModule::after(qint64 ms, std::function<void()> step)
{
    // Owned by the module: a module removed (or taken off the screen) before the step is due
    // starts nothing.
    ClockUtil::singleShot(ms, this, [this, step = std::move(step)] {
        // A step that falls due while the module is hidden is dropped, not postponed, and whatever
        // it would have started is lost with it.
        if (!isHidden())
            step();
    });
}

void IntroModule::whenDone(const QString &name, std::function<void()> step)
{
    AnimationController *c = m_controllers.value(name);
    connect(c, &AnimationController::completed, this, [this, c, step = std::move(step)] {
        // Only a run that ended at the top counts; a completion at a lower value does not advance
        // the script.
        if (c->value() >= 1.0 && !isHidden())
            step();
    });
}

QFont IntroModule::font(double pixelSize, int weight, double letterSpacing) const
{
    QFont f(m_family);
    // Qt rejects pixel sizes of zero or less, so very small scales are held at 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    // Spacing letters apart would break the joins of a connected script.
    if (layoutDirection() == Qt::LeftToRight)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

void IntroModule::paintFeatureFrame(QPainter &p, const FeatureFrame &frame, const QRegion &dirty) const
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The opacity is set before the early return and is not restored, so the content a subclass
    // paints afterwards fades along even when the header is skipped.
    p.setOpacity(m_opacity * animated(QStringLiteral("fadeIn")));
    if (!dirty.intersects(headerArea(frame)))
        return;
    const double s = m_scale;
    frame.paint(p, width(), s, font(16 * s, 600, 0.5), font(12 * s, 300, 0.3), animated(QStringLiteral("title")));
}

QRect IntroModule::headerArea(const FeatureFrame &frame) const
{
    // The title (however far it still has to rise) and the subtitle, without the gap below them.
    return QRect(0, 0, width(), qCeil(frame.headerHeight(m_scale) - frame.gap(frame.secondGap, m_scale)));
}

// The top is rounded down while headerArea() rounds its bottom up, so no pixel row is lost to a
// fraction.
QRect IntroModule::contentArea(const FeatureFrame &frame) const
{
    const int top = qFloor(frame.headerHeight(m_scale));
    return QRect(0, top, width(), qMax(0, height() - top));
}

void IntroModule::repaintOnTicks(const QStringList &except)
{
    // Only controllers that exist at this moment are connected, so this has to follow the make()
    // calls.
    for (auto it = m_controllers.cbegin(); it != m_controllers.cend(); ++it)
        if (!except.contains(it.key()))
            connect(it.value(), &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void IntroModule::onTicks(const QStringList &names, const std::function<void()> &onTick)
{
    for (const QString &name : names)
        connect(m_controllers.value(name), &AnimationController::valueChanged, this, onTick);
}

// The pointer is kept by the connection and read on each title tick, so the frame must live as
// long as the module, as a member does.
void IntroModule::repaintFrameOnTicks(const FeatureFrame *frame)
{
    onTicks({QStringLiteral("fadeIn")}, [this] { update(); });
    onTicks({QStringLiteral("title")}, [this, frame] { update(headerArea(*frame)); });
}

double FeatureFrame::headerHeight(double scale) const
{
    // With gaps of 4 and 20 at scale 1 this is 20.8 + 4 + 16.8 + 20 = 61.6. paint() repeats the
    // line heights 16 x 1.3 and 14 x 1.2, so both must change together.
    return 16 * scale * 1.3 + gap(firstGap, scale) + 14 * scale * 1.2 + gap(secondGap, scale);
}

void FeatureFrame::paint(QPainter &painter, double width, double scale, const QFont &titleFont,
                         const QFont &subtitleFont, double t) const
{
    painter.save();
    const double titleHeight = 16 * scale * 1.3;
    painter.setOpacity(painter.opacity() * qBound(0.0, t, 1.0));
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // The title starts 10 units low and reaches its place as `t` gets to 1.
    painter.drawText(QRectF(0, 10 * scale * (1 - t), width, titleHeight), Qt::AlignCenter, this->title);
    painter.restore();

    painter.save();
    // The subtitle waits until `t` passes 0.3 and then catches up: at 0.65 it is at half opacity,
    // at 1 at full.
    painter.setOpacity(painter.opacity() * qBound(0.0, t - 0.3, 1.0) / 0.7);
    const QColor soft(255, 255, 255, 178);
    const QFontMetricsF metrics(subtitleFont);
    const double iconSize = 14 * scale;
    const double rowWidth = iconSize + 6 * scale + metrics.horizontalAdvance(subtitle);
    const double top = titleHeight + gap(firstGap, scale);
    const double rowHeight = 14 * scale * 1.2;
    const bool rtl = painter.layoutDirection() == Qt::RightToLeft;
    double x = (width - rowWidth) / 2;
    // Icon, gap and text are centred as one row; right to left, the icon moves to the row's right
    // end and the text takes the left.
    const QRectF iconRect(rtl ? x + rowWidth - iconSize : x, top + (rowHeight - iconSize) / 2, iconSize, iconSize);
    Icons::paint(painter, iconRect, icon, soft);
    painter.setFont(subtitleFont);
    painter.setPen(soft);
    const QRectF textRect(rtl ? x : x + iconSize + 6 * scale, top, rowWidth - iconSize - 6 * scale, rowHeight);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, subtitle);
    painter.restore();
}

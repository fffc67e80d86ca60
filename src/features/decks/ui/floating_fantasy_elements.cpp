/*
 * Paints small pluses and circles that fade in and out at random places over the screen. Each slot
 * has its own animation controller, opacity, pending step and generation number, and repeats a
 * chain of wait, fade in, wait, fade out, new shape. The idle loops start these chains, and a
 * raised generation ends an older chain at its next check. With the idle gate inactive and no
 * shape visible, the widget hides itself until a new fade-in wakes it.
 */
#include "features/decks/ui/floating_fantasy_elements.h"

#include "toolkit/animation_controller.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/post_frame.h"
#include "utils/clock.h"
#include "utils/idle_gate.h"

#include <QPainter>

FloatingFantasyElements::FloatingFantasyElements(QString themeMode, QWidget *parent)
    : QWidget(parent)
    , m_themeMode(std::move(themeMode))
    , m_random(QRandomGenerator::global()->generate())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    for (int i = 0; i < kShapes; ++i) {
        // bounded(1500) gives 0 to 1499, so durations lie between 1500 and 2999 and the slots
        // drift apart instead of pulsing together.
        auto *controller = new AnimationController(this, 1500 + int(m_random.bounded(1500)));
        connect(controller, &AnimationController::valueChanged, this, [this, i](double value) {
            m_opacities[i] = value;
            updateShape(i);
            // Put off to the next turn, so the widget is not hidden from inside the controller's
            // own signal.
            if (value <= 0)
                PostFrame::nextTurn(this, [this] { sleepIfSettled(); });
        });
        connect(controller, &AnimationController::completed, this, [this, i] {
            // The step is taken out of its slot before it runs, so it runs once per fade, and the
            // local copy keeps it alive should the slot be filled again meanwhile.
            if (auto next = std::exchange(m_onFadeEnd[i], {}))
                next();
            PostFrame::nextTurn(this, [this] { sleepIfSettled(); });
        });
        m_controllers[i] = controller;
    }
    // Shapes wait for the first paint, when the widget usually has its real size to scatter them
    // over. They must exist before the animations start, because the chains index m_elements.
    PostFrame::afterNextPaint(this, [this] {
        for (int i = 0; i < kShapes; ++i)
            m_elements.append(makeShape());
        startAnimations();
    });
}

// The controllers go before the loops that know them.
FloatingFantasyElements::~FloatingFantasyElements()
{
    // The loop variable is a reference to the pointer, so the array entry itself is cleared.
    for (AnimationController *&c : m_controllers) {
        delete c;
        c = nullptr;
    }
    delete m_loops;
}

// An unknown or empty mode falls back to blue. The colours are opaque, as this QColor constructor
// ignores alpha; paintEvent() sets the transparency.
QColor FloatingFantasyElements::colorFor(const QString &themeMode)
{
    if (themeMode == QLatin1String("purple"))
        return QColor(0x9C27B0);
    if (themeMode == QLatin1String("green"))
        return QColor(0x4CAF50);
    if (themeMode == QLatin1String("yellow"))
        return QColor(0xFFC107);
    return QColor(0x2196F3);
}

FloatingElementData FloatingFantasyElements::makeShape()
{
    const bool laidOut = width() > 0 && height() > 0;
    const qreal w = laidOut ? width() : 300;
    const qreal h = laidOut ? height() : 400;
    FloatingElementData shape;
    const qreal x = m_random.generateDouble() * w;
    const qreal y = m_random.generateDouble() * h;
    shape.position = QPointF(x, y);
    shape.size = m_random.generateDouble() * 4.8 + 3.2;
    shape.color = colorFor(m_themeMode);
    shape.type = m_random.bounded(2) == 0 ? QStringLiteral("plus") : QStringLiteral("circle");
    return shape;
}

void FloatingFantasyElements::startAnimations()
{
    m_loops = new IdlePausableLoops(this);
    for (int i = 0; i < kShapes; ++i) {
        m_loops->idleLoop(m_controllers[i], [this, i] {
            // The new generation comes before the new chain, so a timer left from an earlier start
            // finds its number outdated and stops.
            ++m_generations[i];
            startSingleAnimation(i);
        }, 0.0);
    }
}

void FloatingFantasyElements::updateShape(int slot)
{
    if (slot >= m_elements.size())
        return;
    const FloatingElementData &e = m_elements[slot];
    // The plus's arms reach `size` from its centre, the circle less; the pen and antialiasing add a little.
    const qreal reach = e.size + 2;
    // Repaints only the shape's surroundings: size 5 gives a reach of 7 and a 14 by 14 square,
    // rounded outwards to whole pixels.
    update(QRectF(e.position.x() - reach, e.position.y() - reach, 2 * reach, 2 * reach).toAlignedRect());
}

void FloatingFantasyElements::sleepIfSettled()
{
    if (m_sleeping || IdleGate::isActive())
        return;
    for (int i = 0; i < kShapes; ++i)
        if (m_opacities[i] > 0 || m_controllers[i]->isAnimating())
            return;
    m_sleeping = true;
    hide();
}

// Undoes only a hide made by sleepIfSettled(), as m_sleeping is set nowhere else here.
void FloatingFantasyElements::wake()
{
    if (!m_sleeping)
        return;
    m_sleeping = false;
    show();
}

bool FloatingFantasyElements::stillRunning(int slot, int generation) const
{
    return m_generations[slot] == generation && IdleGate::isActive();
}

// The generation is captured at the start and checked after each wait and fade. A chain begun at
// generation 3 therefore ends silently once the slot has moved on to 4.
void FloatingFantasyElements::startSingleAnimation(int slot)
{
    const int g = m_generations[slot];
    ClockUtil::singleShot(m_random.bounded(1500), this, [this, slot, g] {
        if (!stillRunning(slot, g))
            return;
        ++m_fadeIns[slot];
        wake();
        // Set before forward(), so the step is in place whenever the fade completes.
        m_onFadeEnd[slot] = [this, slot, g] {
            if (!stillRunning(slot, g))
                return;
            ClockUtil::singleShot(1000 + m_random.bounded(1000), this, [this, slot, g] {
                if (!stillRunning(slot, g))
                    return;
                ++m_fadeOuts[slot];
                m_onFadeEnd[slot] = [this, slot, g] {
                    if (!stillRunning(slot, g))
                        return;
                    // Called before and after the swap, to repaint both the old place and the new
                    // one.
                    updateShape(slot);
                    m_elements[slot] = makeShape();
                    updateShape(slot);
                    startSingleAnimation(slot);
                };
                m_controllers[slot]->reverse();
            });
        };
        m_controllers[slot]->forward();
    });
}

void FloatingFantasyElements::paintEvent(QPaintEvent *)
{
    if (m_elements.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < m_elements.size(); ++i) {
        const FloatingElementData &e = m_elements[i];
        if (m_opacities[i] <= 0)
            continue;
        QColor c = e.color;
        // Even a fully faded-in shape stays at 40 percent; an opacity of 0.5 gives an alpha of
        // 0.2.
        c.setAlphaF(m_opacities[i] * 0.4);
        p.setPen(QPen(c, 1.5));
        const QPointF at = e.position;
        if (e.type == QLatin1String("plus")) {
            p.drawLine(at - QPointF(e.size, 0), at + QPointF(e.size, 0));
            p.drawLine(at - QPointF(0, e.size), at + QPointF(0, e.size));
        } else if (e.type == QLatin1String("circle")) {
            p.drawEllipse(at, 0.8 * e.size, 0.8 * e.size);
        }
    }
}

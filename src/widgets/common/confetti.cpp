/*
 * Runs a timed burst of confetti and moves and draws its particles. The controller holds the
 * playing state and its time limit; the layer listens to stateChanged, throws a blast and starts
 * its own frame animation. That animation calls step in portions of 16 ms, which may emit a burst,
 * moves the particles, drops those that fell out and asks for a repaint. The frames go on after
 * the controller stops, until the last particle is gone, so pieces in the air finish their fall.
 */
#include "widgets/common/confetti.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

ConfettiController::ConfettiController(QObject *parent, int durationMs)
    : QObject(parent)
    , m_durationMs(durationMs)
    , m_run(new QVariantAnimation(this))
{
    m_run->setStartValue(0.0);
    m_run->setEndValue(1.0);
    m_run->setDuration(durationMs);
    connect(m_run, &QVariantAnimation::finished, this, &ConfettiController::stop);
}

void ConfettiController::play()
{
    m_playing = true;
    // Stopping first makes a second play start the full duration again. stateChanged(true) is sent
    // then too, so the layer throws another blast.
    m_run->stop();
    m_run->start();
    Q_EMIT stateChanged(true);
}

void ConfettiController::stop()
{
    // Both the end of m_run and an outside caller arrive here; the guard lets listeners hear of
    // the end once per run.
    if (!m_playing)
        return;
    m_playing = false;
    m_run->stop();
    Q_EMIT stateChanged(false);
}

ConfettiLayer::ConfettiLayer(ConfettiController *controller, Settings settings, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_settings(std::move(settings))
    , m_random(20261227)
    , m_frames(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("confetti"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Frames tick through an animation so a test's clock moves the particles too.
    m_frames->setStartValue(0);
    m_frames->setEndValue(1000);
    m_frames->setDuration(1000);
    m_frames->setLoopCount(-1);
    connect(m_frames, &QVariantAnimation::valueChanged, this, [this, last = std::make_shared<qint64>(-1)](const QVariant &) mutable {
        // currentTime falls back to 0 at each loop, so the finished loops are added: 250 ms into
        // loop 2 is 2250.
        const qint64 now = qint64(m_frames->currentLoop()) * 1000 + m_frames->currentTime();
        if (*last < 0)
            *last = now;
        // Steps have a fixed length, so the speed of the motion does not depend on how often ticks
        // come. A tick 40 ms after the last step runs two steps and leaves 8 ms for the next.
        while (now - *last >= 16) {
            *last += 16;
            step();
        }
        if (!m_controller->isPlaying() && m_particles.isEmpty()) {
            m_frames->stop();
            if (m_hiddenWhileIdle)
                hide();
        }
    });
    auto run = [this](bool playing) {
        if (!playing)
            return;
        if (m_hiddenWhileIdle)
            show();
        // A blast the moment it starts, then bursts by chance frame after frame.
        emitBurst();
        if (m_frames->state() != QAbstractAnimation::Running)
            m_frames->start();
    };
    connect(m_controller, &ConfettiController::stateChanged, this, run);
    // A layer made while the controller already plays has missed its signal, so the handler is
    // called once by hand.
    run(m_controller->isPlaying());
}

void ConfettiLayer::setHiddenWhileIdle(bool hidden)
{
    m_hiddenWhileIdle = hidden;
    if (hidden && !m_controller->isPlaying() && m_particles.isEmpty())
        hide();
}

void ConfettiLayer::emitBurst()
{
    const QPointF origin(width() / 2.0, 0);
    for (int i = 0; i < m_settings.numberOfParticles; ++i) {
        Particle p;
        p.position = origin;
        const double angle = m_random.generateDouble() * 2 * std::numbers::pi;
        const double force = m_settings.minBlastForce + m_random.generateDouble() * (m_settings.maxBlastForce - m_settings.minBlastForce);
        p.velocity = QPointF(std::cos(angle) * force, std::sin(angle) * force);
        // One draw sets both width and height, so a piece is scaled between the two sizes: with
        // the defaults, 0.5 gives 25 by 12.5.
        const double t = m_random.generateDouble();
        p.size = QSizeF(m_settings.minimumSize.width() + t * (m_settings.maximumSize.width() - m_settings.minimumSize.width()),
                        m_settings.minimumSize.height() + t * (m_settings.maximumSize.height() - m_settings.minimumSize.height()));
        p.color = m_settings.colors.isEmpty() ? QColor(Qt::white) : m_settings.colors[int(m_random.bounded(int(m_settings.colors.size())))];
        p.angle = m_random.generateDouble() * 360;
        p.spin = (m_random.generateDouble() - 0.5) * 20;
        m_particles.append(p);
    }
}

void ConfettiLayer::step()
{
    // The chance is taken per step: the default 0.05 means a burst about every 20 steps, or
    // roughly three a second.
    if (m_controller->isPlaying() && m_random.generateDouble() < m_settings.emissionFrequency)
        emitBurst();
    for (Particle &p : m_particles) {
        // Drag and gravity balance at a top falling speed. With the defaults a step keeps 95% of
        // the speed and adds 1 downward, which settles at 20 pixels a step.
        p.velocity *= (1 - m_settings.drag);
        p.velocity.ry() += m_settings.gravity * 10;
        p.position += p.velocity;
        p.angle += p.spin;
    }
    // Just the bottom edge removes particles, as those thrown out over the top fall back in. The
    // extra 40 pixels let a turning piece of the default sizes leave the view whole before it is
    // dropped.
    const double bottom = height() + 40;
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(), [bottom](const Particle &p) { return p.position.y() > bottom; }),
                      m_particles.end());
    update();
}

void ConfettiLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Particle &p : m_particles) {
        painter.save();
        painter.translate(p.position);
        painter.rotate(p.angle);
        painter.setBrush(p.color);
        // Centred on the translated origin, so the rotation turns the piece about its own middle.
        painter.drawRect(QRectF(-p.size.width() / 2, -p.size.height() / 2, p.size.width(), p.size.height()));
        painter.restore();
    }
}

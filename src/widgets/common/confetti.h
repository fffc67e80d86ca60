#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRandomGenerator>
#include <QSizeF>
#include <QWidget>

class QVariantAnimation;

// Runs a confetti burst for a while (3 s for a report); the layer that draws it follows it.
class ConfettiController : public QObject
{
    Q_OBJECT
public:
    ConfettiController(QObject *parent, int durationMs);
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    int duration() const { return m_durationMs; }

Q_SIGNALS:
    void stateChanged(bool playing);

private:
    int m_durationMs;
    bool m_playing = false;
    QVariantAnimation *m_run;
};

// Our confetti: from its top centre, bursts of rectangles thrown in every direction, slowed by
// drag and pulled down by gravity, emitted while the controller plays. It takes no pointer.
class ConfettiLayer : public QWidget
{
    Q_OBJECT
public:
    struct Settings {
        double emissionFrequency = 0.05;
        int numberOfParticles = 20;
        double minBlastForce = 5;
        double maxBlastForce = 20;
        double gravity = 0.1;
        double drag = 0.05;
        QSizeF minimumSize{20, 10};
        QSizeF maximumSize{30, 15};
        QList<QColor> colors;
    };
    struct Particle {
        QPointF position;
        QPointF velocity;
        QSizeF size;
        QColor color;
        double angle = 0;
        double spin = 0;
    };

    ConfettiLayer(ConfettiController *controller, Settings settings, QWidget *parent = nullptr);
    const QList<Particle> &particles() const { return m_particles; }
    // One frame of the motion (about 16 ms); emits when the controller plays.
    void step();
    void setSeed(quint32 seed) { m_random.seed(seed); }
    // Hidden while nothing plays and no particle is left, so a layer over a busy view costs its
    // repaints nothing meanwhile; shown again by the next burst.
    void setHiddenWhileIdle(bool hidden);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void emitBurst();

    ConfettiController *m_controller;
    Settings m_settings;
    QList<Particle> m_particles;
    QRandomGenerator m_random;
    QVariantAnimation *m_frames;
    bool m_hiddenWhileIdle = false;
};

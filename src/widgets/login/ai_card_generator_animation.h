#pragma once

#include "widgets/login/animated_painters.h"
#include "widgets/login/intro_module.h"

#include <QTransform>

// Four sources feed particles into a card that pops up, glows and keeps flipping.
class AiCardGeneratorAnimation : public IntroModule
{
    Q_OBJECT
public:
    AiCardGeneratorAnimation(int startDelayMs, QString fontFamily, double scale, QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &subtitle);

    // The card turned by `angle` about its vertical centre line at x = 0, seen with the
    // perspective of a viewer 1000 units away (Qt's own rotation assumes 1024).
    static QTransform flip(double angle);
    // Whether the card shows its back at `angle`.
    static bool showsBack(double angle);

    QSize sizeHint() const override;

protected:
    void begin() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSources(QPainter &p, const QPointF &centre) const;
    void paintCard(QPainter &p, const QPointF &centre) const;
    // The 300 x 160 box below the header, in the widget.
    QPointF boxOrigin() const;
    // Where the sources (grown and glowing at the most) and the card (popped, turned and
    // glowing at the most) may draw, shadows included.
    QRect sourcesArea() const;
    QRect cardArea() const;
    ParticleFlowPainter particlePainter() const;
    // The particles' area, when this frame's particles differ from the ones drawn.
    void onParticleTick();

    FeatureFrame m_frame;
    PainterLayer<ParticleFlowPainter> m_particles;
};

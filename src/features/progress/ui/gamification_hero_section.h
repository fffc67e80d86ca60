#pragma once

#include "features/progress/activity_streak.h"
#include "features/progress/medal_rules.h"
#include "widgets/common/glass_container.h"

#include <QJsonObject>
#include <QList>

class AnimationController;
class IdlePausableLoops;
class QHBoxLayout;
class QScrollArea;

// The dashboard's progress card: the current streak beside a flame that bounces while the
// streak lasts, the last seven days as circles with a pulsing ring around today, and a row of
// nine medals, the unearned ones grey. It shows what the tab passes in and has no actions.
class GamificationHeroSection : public GlassContainer
{
    Q_OBJECT
public:
    struct Inputs {
        int stars = 0;
        int currentStreak = 0;
        QList<ActivityDay> last7Days;
        QList<QJsonObject> medals;
        bool tablet = false;
    };

    explicit GamificationHeroSection(QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    QString streakText() const;
    // The circle that carries today's ring, -1 when the days do not reach today.
    int todayIndex() const;
    const QList<HeroMedal> &medals() const { return m_medals; }
    // The flame's scale now (1 at rest) and whether its bounce is registered.
    double flameScale() const;
    bool flameBounces() const { return m_bouncing; }
    double todayRingOpacity() const;
    QScrollArea *medalRow() const { return m_medalRow; }

private:
    void rebuildMedals();
    void relayout();

    Inputs m_inputs;
    QList<HeroMedal> m_medals;
    QWidget *m_stats;
    QScrollArea *m_medalRow;
    QWidget *m_medalStrip;
    QHBoxLayout *m_medalLayout;
    AnimationController *m_fireBounce;
    AnimationController *m_todayPulse;
    IdlePausableLoops *m_loops;
    bool m_bouncing = false;
};

#pragma once

#include <QString>
#include <QWidget>

class AnimationController;
class ChartLegend;
class RingChart;
class WrappedText;

// One group of answers as a ring with a hole: the correct share green, the incorrect amber,
// growing in over 800 ms; the share of correct answers counts up in the middle, and the slice
// under the pointer widens and shows its count. No answers: one grey ring at 0 %.
class AnimatedPieChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGrowMs = 800;
    static constexpr int kCountMs = 1000;

    AnimatedPieChart(int correct, int incorrect, QString title, QString correctLabel, QString incorrectLabel, bool isRTL,
                     QWidget *parent = nullptr);

    RingChart *ring() const { return m_ring; }
    ChartLegend *legend() const { return m_legend; }
    // What the middle shows now, e.g. "67%".
    QString centreText() const;

private:
    void rebuild();

    int m_correct;
    int m_incorrect;
    QString m_correctLabel;
    QString m_incorrectLabel;
    WrappedText *m_title;
    RingChart *m_ring;
    ChartLegend *m_legend;
    AnimationController *m_grow;
    AnimationController *m_count;
};

// Two such rings, side by side on a tablet (24 apart), else one above the other (32 apart).
class DualPieChart : public QWidget
{
    Q_OBJECT
public:
    struct Group {
        int correct = 0;
        int incorrect = 0;
        QString title;
    };
    DualPieChart(Group first, Group second, const QString &correctLabel, const QString &incorrectLabel, bool isRTL, bool isTablet,
                 QWidget *parent = nullptr);

    AnimatedPieChart *first() const { return m_first; }
    AnimatedPieChart *second() const { return m_second; }

private:
    AnimatedPieChart *m_first;
    AnimatedPieChart *m_second;
};

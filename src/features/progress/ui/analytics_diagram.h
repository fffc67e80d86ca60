#pragma once

#include "features/progress/analytics_diagrams.h"
#include "features/progress/scientific_facts.h"

#include <QWidget>

class AnimationController;
class DualPieChart;
class QLabel;

// One card of the analytics sheet: its two answer splits as a pair of rings, the verdict, a
// study fact for the condition that did better and, on the time card, a study tip. It fades
// and slides in after its delay (the time card at once, bold 200 ms, image 400 ms later). The
// fact is drawn once, so a rebuild of the page keeps it.
class AnalyticsDiagram : public QWidget
{
    Q_OBJECT
public:
    AnalyticsDiagram(AnalyticsDiagrams::Kind kind, const QString &firstPair, const QString &secondPair, QString languageCode,
                     bool isTablet, QWidget *parent = nullptr);

    AnalyticsDiagrams::Kind kind() const { return m_kind; }
    const AnalyticsDiagrams::Analysis &analysis() const { return m_analysis; }
    QString fact() const { return m_fact; }
    DualPieChart *pies() const { return m_pies; }
    // How far the entrance has come, 0 to 1.
    double entrance() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    AnalyticsDiagrams::Kind m_kind;
    QString m_languageCode;
    AnalyticsDiagrams::Analysis m_analysis;
    FactDraw m_draw;
    QString m_fact;
    DualPieChart *m_pies;
    AnimationController *m_entrance;
};

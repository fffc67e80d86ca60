#pragma once

#include "widgets/login/animated_painters.h"
#include "widgets/login/intro_module.h"

#include <array>

// Three subjects, each a graph whose ball bounces lower and lower as its card is learnt.
class SpacedRepetitionAnimation : public IntroModule
{
    Q_OBJECT
public:
    SpacedRepetitionAnimation(int startDelayMs, QString fontFamily, double scale, QWidget *parent = nullptr);

    // Title, subtitle and the three subjects' labels.
    void setTexts(const QString &title, const QString &subtitle, const QStringList &labels);
    double graph(int index) const;

    QSize sizeHint() const override;
    // Where a graph and its label sit; a right-to-left language puts the label on the right
    // and runs the graph from right to left.
    QRectF graphRect(int index) const;
    QRectF labelRect(int index) const;

protected:
    void begin() override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mirrored() const { return layoutDirection() == Qt::RightToLeft; }
    SingleGraphPainter painterFor(int index) const;
    void onGraphTick(int index);

    // Where graph `index` and its label draw, in the widget.
    QRect rowArea(int index) const;

    FeatureFrame m_frame;
    QStringList m_labels;
    std::array<PainterLayer<SingleGraphPainter>, 3> m_graphs;
};

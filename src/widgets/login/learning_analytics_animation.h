#pragma once

#include "widgets/login/animated_painters.h"
#include "widgets/login/intro_module.h"

// Three waves merge into a turning pie chart; then four feature tags fly out and float.
class LearningAnalyticsAnimation : public IntroModule
{
    Q_OBJECT
public:
    LearningAnalyticsAnimation(int startDelayMs, QString fontFamily, double scale, QWidget *parent = nullptr);

    // Title, subtitle and the four tags' labels.
    void setTexts(const QString &title, const QString &subtitle, const QStringList &tags);
    // Where tag `index`'s chip sits within the 300 x 160 box (unscaled units), its scale and opacity.
    QRectF tagRect(int index) const;
    double tagProgress(int index) const;

    QSize sizeHint() const override;

protected:
    void begin() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintTag(QPainter &p, int index, const QPointF &boxOrigin) const;
    // The 300 x 160 box below the header, in the widget.
    QPointF boxOrigin() const;
    WaveToPiePainter chartPainter() const;
    // The chart's area, when this frame's chart differs from the one drawn.
    void onChartTick();
    // Where the tags may fly and float, shadows included.
    QRect tagsArea() const;

    FeatureFrame m_frame;
    QStringList m_tags;
    PainterLayer<WaveToPiePainter> m_chart;
};

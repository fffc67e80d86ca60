#pragma once

#include "widgets/login/animated_painters.h"
#include "widgets/login/intro_module.h"

#include <array>
#include <optional>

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

protected:
    void begin() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF graphRect(int index) const;
    SingleGraphPainter painterFor(int index) const;
    void onGraphTick(int index);

    FeatureFrame m_frame;
    QStringList m_labels;
    std::array<std::optional<SingleGraphPainter>, 3> m_painted;
};

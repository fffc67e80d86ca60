#pragma once

#include <QAbstractButton>
#include <QColor>

class AnimationController;

// The 48 × 28 switch: a track and a 22-pixel knob that slides over 200 ms. By default a tap
// flips it at once; one that asks first only tells `requested` what the tap wants, and moves
// when it is shown the stored value (a setting that may be refused or fail to store).
class PaperSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    PaperSwitch(QColor on, QColor off, QWidget *parent = nullptr);
    // Shows `on` without telling anyone (values loaded from the store).
    void display(bool on);
    void setAsksFirst(bool asksFirst) { m_asksFirst = asksFirst; }
    void setColors(QColor on, QColor off);
    QSize sizeHint() const override { return {48, 28}; }

Q_SIGNALS:
    // A tap on a switch that asks first: the value the learner wants.
    void requested(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QColor m_on, m_off;
    AnimationController *m_knob;
    bool m_asksFirst = false;
};

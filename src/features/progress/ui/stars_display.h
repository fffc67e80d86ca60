#pragma once

#include <QAbstractButton>
#include <QWidget>

class AnimationController;
class IdlePausableLoops;

// The pill that floats over the gamification page with the star total, in plain digits; a
// spinner stands for the number while the page fetches it. A tap tells how stars are earned.
class StarsDisplay : public QAbstractButton
{
    Q_OBJECT
public:
    explicit StarsDisplay(QWidget *parent = nullptr);

    void setInputs(int stars, bool isLoading, bool isTablet);
    int stars() const { return m_stars; }
    bool isLoading() const { return m_loading; }
    // What the pill shows for the number: the digits, or nothing while loading.
    QString starsText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_stars = 0;
    bool m_loading = true;
    bool m_tablet = false;
    AnimationController *m_spin;
};

// The dialog of the three ways to earn stars: it pops in, its emblem turns, pulses and sparkles
// while the user is active and rests when idle; its one button closes it.
class EpicStarsDialog : public QWidget
{
    Q_OBJECT
public:
    explicit EpicStarsDialog(bool isPapercraft, QWidget *parent = nullptr);

    // The pop-in's elastic scale, 0 to 1 with an overshoot.
    double pop() const;
    double rotation() const;
    double pulse() const;
    double sparkle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kDialogWidth = 360;
    bool m_paper;
    AnimationController *m_scale;
    AnimationController *m_rotation;
    AnimationController *m_pulse;
    AnimationController *m_sparkle;
    IdlePausableLoops *m_loops;
    QWidget *m_emblem;
};

// Opens the stars dialog over a black barrier at 80 %; only its button closes it.
void showEarnStarsDialog(QWidget *context, bool isPapercraft);

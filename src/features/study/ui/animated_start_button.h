#pragma once

#include <QWidget>

#include <functional>

class AnimationController;
class IdlePausableLoops;
class StudySpinner;

// The review's start control: a glow that pulses 1.5 s each way while the user is active and
// settles while idle; grey and still while disabled; brown and still in papercraft.
class AnimatedStartButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPulseMs = 1500;

    explicit AnimatedStartButton(QWidget *parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setEnabledState(bool enabled);
    bool isEnabledState() const { return m_enabled; }
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // The pulse's value, 0 at rest.
    double pulse() const;
    AnimationController *controller() const { return m_pulse; }

    QSize sizeHint() const override { return QSize(240, 50); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void registerLoop();

    std::function<void()> m_onPressed;
    bool m_enabled = false;
    bool m_loading = false;
    bool m_paper;
    AnimationController *m_pulse;
    IdlePausableLoops *m_loops = nullptr;
    StudySpinner *m_spinner;
};

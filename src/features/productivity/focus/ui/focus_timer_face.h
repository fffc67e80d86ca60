#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QWidget>

#include <functional>
#include <optional>

class ConfettiController;
class FocusCalmRing;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The large face of one timer: its name, phase, the calm ring with the live clock, the rounds of
// a pomodoro and its controls. When the timer goes (deleted here, by sync or on another device)
// it shows nothing and says so once through `onGone`.
class FocusTimerFace : public QWidget
{
    Q_OBJECT
public:
    FocusTimerFace(QString timerId, std::function<void()> onGone = {}, QWidget *parent = nullptr);

    QString timerId() const { return m_timerId; }
    double ringSize() const;
    FocusCalmRing *ring() const { return m_ring; }
    ConfettiController *confetti() const { return m_confetti; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reread();
    void retick();
    void relayout();
    void onStop();

    QString m_timerId;
    std::function<void()> m_onGone;
    std::optional<FocusTimer> m_timer;
    bool m_goneReported = false;
    QWidget *m_content;
    QLabel *m_name;
    QLabel *m_phase;
    QLabel *m_clock;
    FocusCalmRing *m_ring;
    QLabel *m_rounds;
    QPushButton *m_label;
    QString m_clockStyle;
    QPushButton *m_toggle;
    QPushButton *m_stop;
    QPushButton *m_skip;
    ConfettiController *m_confetti;
};

#pragma once

#include "features/productivity/focus/focus_records.h"
#include "features/productivity/focus/focus_style.h"

#include <QWidget>

#include <functional>
#include <optional>

class AnimationController;
class ConfettiController;
class FocusCalmRing;
class FocusClockText;
class FocusRoundDots;
class QLabel;
class QPushButton;
class QScrollArea;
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
    FocusClockText *clock() const { return m_clock; }
    FocusRoundDots *roundDots() const { return m_rounds; }
    // The ring's scale: it pops to 1.07 and back over 400 ms when the phase or round changes.
    double popScale() const;
    // The mascot's lift in pixels: up to 14 and back with a bounce over 300 ms when the timer
    // starts, resumes or changes phase or round.
    double bounceY() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reread(bool force = false);
    void placeMascot();
    void updateLabelBar(bool force = false);
    void retick();
    void relayout();
    void onStop();

    QString m_timerId;
    std::function<void()> m_onGone;
    std::optional<FocusTimer> m_timer;
    bool m_goneReported = false;
    QWidget *m_content;
    QWidget *m_mascotHolder;
    QLabel *m_mascot;
    QLabel *m_name;
    QLabel *m_phase;
    FocusClockText *m_clock;
    FocusCalmRing *m_ring;
    FocusRoundDots *m_rounds;
    QPushButton *m_label;
    QScrollArea *m_quick;
    QWidget *m_quickRow;
    struct BarKey {
        int labels = -1;
        QString label;
        bool active = false;
        bool operator==(const BarKey &) const = default;
    };
    BarKey m_barKey;
    FocusPalette m_palette;
    QPushButton *m_toggle;
    QPushButton *m_stop;
    QPushButton *m_skip;
    ConfettiController *m_confetti;
    AnimationController *m_pop;
    AnimationController *m_bounce;
};

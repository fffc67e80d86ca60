#pragma once

#include <QPointer>
#include <QWidget>

class ActivityStreakCardState;
class AnimationController;
class IdlePausableLoops;
class QAbstractButton;
class QLabel;
class QStackedLayout;

// The streak calendar card: the current and best streak and a strip of the last 7 days, or
// after a tap on its toggle a month-style grid of the last 30. With a side panel (the heatmap
// of the wide page) the two stand side by side and the card keeps to the strip.
class ActivityStreakWidget : public QWidget
{
    Q_OBJECT
public:
    ActivityStreakWidget(bool isTablet, QWidget *sidePanel = nullptr, QWidget *parent = nullptr);

    ActivityStreakCardState *state() const { return m_state; }
    // Null when the card has a side panel.
    QAbstractButton *toggle() const { return m_toggle; }
    QWidget *calendar() const { return m_calendar; }

private:
    void refresh();

    bool m_isTablet;
    ActivityStreakCardState *m_state;
    QAbstractButton *m_toggle = nullptr;
    QWidget *m_calendar = nullptr;
    QWidget *m_spinner = nullptr;
    QList<QLabel *> m_values;
    QList<QWidget *> m_boxes;
    AnimationController *m_pulse;
    AnimationController *m_turn;
    AnimationController *m_entrance;
    IdlePausableLoops *m_loops;
};

#pragma once

#include <QCoroTask>
#include <QPair>
#include <QPushButton>

#include <functional>

class ClockTimer;

// One line of this week's focus time that leads to the reports: the focus page shows it above
// its timers, the planner above its calendar with an action of its own. It loads the week's
// figures stored first, then the server's, again a second after a burst of recorded sessions,
// and from the server at once after a clear.
class FocusWeekCard : public QPushButton
{
    Q_OBJECT
public:
    // Without `onOpen` a tap opens the reports page.
    explicit FocusWeekCard(std::function<void()> onOpen = {}, QWidget *parent = nullptr);
    // Finished loads of the week's figures.
    int loads() const { return m_loads; }

private:
    QCoro::Task<> load(bool refresh);
    void restyle();
    void showFigures();

    std::function<void()> m_onOpen;
    qint64 m_seconds = 0;
    qint64 m_pomodoros = 0;
    bool m_loaded = false;
    int m_loads = 0;
    ClockTimer *m_debounce = nullptr;
    QPair<int, int> m_clearsSeen;
};

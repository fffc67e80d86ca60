#pragma once

#include <QPushButton>

#include <functional>

// The invitation to the weekly review other screens show (the planner's side panel, the
// reports' review card): an indigo button "Look back with your coach". Pressed, it runs
// `onPressed`, by default opening the review of the current week.
class ReviewCoachButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ReviewCoachButton(qreal fontSize = 14.5, std::function<void()> onPressed = {}, QWidget *parent = nullptr);

    // Opens the weekly review of the week that holds today, over `context`.
    static void openThisWeek(QWidget *context);
};

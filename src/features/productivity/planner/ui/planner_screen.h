#pragma once

#include "widgets/common/stand_in_page.h"

#include <QCoroTask>

class QPushButton;

// Stands in for the planner tab until its screens arrive: it lists this week's days in the
// user's calendars and the outside calendars' events, and takes a pending request for the
// lists view when it shows. Its settings button opens the planner's settings sheet.
class PlannerScreen : public StandInPage
{
    Q_OBJECT
public:
    explicit PlannerScreen(QWidget *parent = nullptr);
    bool showsLists() const { return m_lists; }
    QPushButton *settingsButton() const { return m_settings; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void takeRequest();
    QCoro::Task<> loadWeek();
    QPushButton *m_settings = nullptr;
    bool m_lists = false;
    int m_load = 0;
};

#pragma once

#include "widgets/common/stand_in_page.h"

// Stands in for the planner tab until the planner arrives; it takes a pending request for the
// lists view when it shows.
class PlannerScreen : public StandInPage
{
    Q_OBJECT
public:
    explicit PlannerScreen(QWidget *parent = nullptr);
    bool showsLists() const { return m_lists; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void takeRequest();
    bool m_lists = false;
};

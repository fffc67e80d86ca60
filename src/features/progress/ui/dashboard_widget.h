#pragma once

#include "widgets/common/stand_in_page.h"

#include <functional>

// Stands in for the dashboard tab until the dashboard arrives: it reloads (counts) on every
// raise of the dashboard's refresh tick.
class DashboardWidget : public StandInPage
{
    Q_OBJECT
public:
    using Open = std::function<void()>;

    DashboardWidget(Open openDecks, Open openNotebooks, Open openCloud, Open openPlanner, QWidget *parent = nullptr);
    int reloads() const { return m_reloads; }

private:
    Open m_openDecks, m_openNotebooks, m_openCloud, m_openPlanner;
    int m_reloads = 0;
};

#pragma once

#include <QWidget>

class Route;

// The one place that builds the home screen's route; every way into the app opens home
// through it.
namespace HomeRoute {

Route *make(int initialTab);

} // namespace HomeRoute

// A plain home until the home shell arrives: the entry gradient, the app's name and the tab it
// was opened on.
class HomeStandIn : public QWidget
{
    Q_OBJECT
public:
    explicit HomeStandIn(int initialTab, QWidget *parent = nullptr);
    int initialTab() const { return m_initialTab; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_initialTab;
};

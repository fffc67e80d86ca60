#pragma once

#include <QDate>
#include <QWidget>

class Route;

// Stands in for the weekly review screen until the weekly review arrives: a page with a back
// button.
class ReviewScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewScreen(QDate week, QWidget *parent = nullptr);
    QDate week() const { return m_week; }

    static Route *route(QDate week);

private:
    QDate m_week;
};

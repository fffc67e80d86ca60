#pragma once

#include <QWidget>

class QLabel;

// Stands in for the gamification page until the progress subsystem arrives: a back button and
// the cached star count.
class GamificationScreen : public QWidget
{
    Q_OBJECT
public:
    explicit GamificationScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_stars;
};

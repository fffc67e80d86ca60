#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A small turning arc for a button whose work is under way.
class BusySpinner : public QWidget
{
    Q_OBJECT
public:
    BusySpinner(QColor color, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QTimer *m_timer;
    int m_angle = 0;
};

#pragma once

#include <QWidget>

// Stands in for the running focus timer's chip until the focus timer arrives: no timer ever
// runs, so it shows nothing and takes no room.
class FocusTopBarTimer : public QWidget
{
    Q_OBJECT
public:
    explicit FocusTopBarTimer(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(0, 0); }
};

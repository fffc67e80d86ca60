#pragma once

#include <QWidget>

// Stands in for the floating mini video until the video player arrives: nothing plays, so it
// stays hidden.
class MiniVideoOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit MiniVideoOverlay(QWidget *parent = nullptr);
};

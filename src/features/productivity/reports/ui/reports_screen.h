#pragma once

#include <QWidget>

// Stands in for the focus reports until they arrive: a page with a back button.
class ReportsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ReportsScreen(QWidget *parent = nullptr);
};

#pragma once

#include "widgets/common/stand_in_page.h"

// Stands in for the cloud drive tab until the cloud drive arrives.
class MyCloudWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit MyCloudWidget(QWidget *parent = nullptr);
};

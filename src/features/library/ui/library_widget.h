#pragma once

#include "widgets/common/stand_in_page.h"

// Stands in for the shared deck library tab until the library arrives.
class LibraryWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit LibraryWidget(QWidget *parent = nullptr);
};

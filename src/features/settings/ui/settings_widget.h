#pragma once

#include "widgets/common/stand_in_page.h"

// Stands in for the settings tab until the settings pages arrive.
class SettingsWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit SettingsWidget(QWidget *parent = nullptr);
};

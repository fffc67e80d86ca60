#pragma once

class QWidget;

// Stands in for the sheet of settings entries until the settings pages arrive: the sheet with
// its title and a close button.
void showSettingsBottomSheet(QWidget *context);

#pragma once

class QWidget;
class Route;

// Stands in for the sheet of settings entries until the settings pages arrive: the sheet with
// its title and a close button, in the texts of `context`'s scope.
Route *settingsBottomSheetRoute(QWidget *context);

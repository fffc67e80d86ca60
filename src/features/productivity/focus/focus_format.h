#pragma once

#include <QString>

class AppLocalizations;

// The one duration-in-words format of the productivity screens: "25 min" below an hour,
// "1 h 5 min" from an hour on; seconds never show.
QString formatFocusDuration(const AppLocalizations &l10n, qint64 seconds);

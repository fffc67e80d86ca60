#include "features/productivity/focus/focus_format.h"

#include "l10n/app_localizations.h"

QString formatFocusDuration(const AppLocalizations &l10n, qint64 seconds)
{
    const qint64 minutes = qMax<qint64>(0, seconds) / 60;
    const qint64 hours = minutes / 60;
    if (hours == 0)
        return l10n.focusMinutes(int(minutes));
    return l10n.focusHoursMinutes(int(hours), int(minutes % 60));
}

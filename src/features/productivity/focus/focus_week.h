#pragma once

#include <QDate>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class AppLocalizations;

// The focus week card's figures: which days make the current week, and the line it shows.
namespace FocusWeek {

// Saturday (6) for Arabic and Persian, else the locale's first weekday (0 = Sunday).
int defaultStart(const QString &languageCode, int localeFirstWeekday);
// A room with its own week setting (the planner) answers here; none keeps the default.
using StartSource = std::function<std::optional<int>(const QString &languageCode, int localeFirstWeekday)>;
void setStartSource(StartSource source);
int startFor(const QString &languageCode, int localeFirstWeekday);
// The first and last day ("yyyy-MM-dd") of the week holding `today`.
QPair<QString, QString> range(const QDate &today, int weekStart);
// "No focus time yet", or the time in the language's digits and, with pomodoros done, the
// separator and their count ("nb" numbers for "no").
QString summary(const AppLocalizations &l10n, const QString &languageCode, qint64 focusSeconds, qint64 pomodoros);
// What joins the card's parts: a middle dot, or the Arabic comma where the digits are
// Arabic-Indic or Persian, whose zero is a dot and would turn "· ١١" into "١١٠".
QString separator(const QString &languageCode);

} // namespace FocusWeek

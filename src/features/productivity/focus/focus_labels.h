#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The eight label colours, in the order the swatches show them and a new label takes them.
const QStringList &focusLabelColors();

// The colour fewest labels have, the earlier one on a tie.
QString nextFocusLabelColor(const QList<FocusLabel> &labels);
// The first label whose trimmed, lower-cased name is the trimmed, lower-cased `name`.
std::optional<FocusLabel> findFocusLabelByName(const QList<FocusLabel> &labels, const QString &name);
// The labels in display order whose names begin with the query, then those that contain it
// elsewhere; plain substrings, so scripts without spaces match the same way.
QList<FocusLabel> matchFocusLabels(const QList<FocusLabel> &labels, const QString &query);
// The quick chips of an idle timer's label bar: the first six labels in display order, or, when
// the current label is not among them, that label and then the first five.
QList<FocusLabel> focusBarLabels(const QList<FocusLabel> &displayOrder, const std::optional<QString> &currentId);

#pragma once

#include "features/productivity/focus/focus_records.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;

// The colours of the focus screens for one look: the papercraft theme's paper look or the
// dark blue one. The same pair marks a timer's phase on the list, the face and the chip.
struct FocusPalette {
    bool paper = false;
    bool rtl = false;
    QString font;

    QColor text() const;
    QColor dim() const;
    QColor faint() const;
    QColor tileBorder() const;
    QColor brand() const;
    QColor track() const;
    QColor tile() const;
    // Input fields, chips, segments and steppers in the sheets.
    QColor field() const;
    QColor sheetBorder() const;
    QColor sheetBackground() const;
    // The page behind the focus screens: flat paper, else a vertical blue gradient.
    QColor backgroundTop() const;
    QColor backgroundBottom() const;

    // The base family before the app's font choice: Vazirmatn for Arabic and Persian.
    static QString baseFont(bool paper, const QString &languageCode);
};

// Start and end of the gradient of a timer's phase; the first is its accent. A timer's own
// colour shows in focus, never in a break.
QList<QColor> focusPhaseColors(bool paper, FocusKind kind, FocusPhase phase, const std::optional<QString> &colorText);
QList<QColor> focusRingColors(bool paper, const FocusTimer &timer);
QColor focusAccentOf(bool paper, const FocusTimer &timer);

// "#RRGGBB" or "RRGGBB" (blanks around allowed) as an opaque colour; any other form is nothing.
std::optional<QColor> parseFocusColor(const std::optional<QString> &text);

// The clock text of a timer: a stopwatch shows whole seconds passed, the others round up.
QString focusClockOf(const FocusTimer &timer, qint64 nowMs);

struct FocusFunName {
    QString emoji;
    QString name;
    bool operator==(const FocusFunName &) const = default;
};
// The playful default names, paired by position with their fixed emoji.
QList<FocusFunName> focusFunNameList(const QString &catalogueText);
// One name no timer has yet (trimmed, in any case), else any; the tomato when there are none.
FocusFunName pickFocusFunName(const QString &catalogueText, const QString &pomodoroName, const QStringList &existingNames);

namespace FocusFaceLayout {
// The side of the face's ring for the space offered (height 700 when unbounded).
double ringSize(double width, double height, FocusKind kind);
// The calm ring's line width for a ring of `size`.
double calmStroke(double size);
// How strongly the ring glows at `breath` (0..1 of a cycle); a still ring stays at one half.
double breathStrength(double breath, bool still);
} // namespace FocusFaceLayout

// The focus screen's master-detail look: a tablet-sized window at least 640 wide.
bool focusScreenIsWide(bool tabletSized, double width);
// The timer a wide screen shows: the chosen one while it exists, else the first running or
// paused one, else the first; nothing for an empty list.
std::optional<QString> focusSelectedId(const QList<FocusTimer> &timers, const std::optional<QString> &chosen);
// What the focus screen shows, compared by value so that it is rebuilt only when it changes.
struct FocusListKey {
    QList<FocusTimer> timers;
    bool loaded = false;
    int labelRevision = 0;
    bool operator==(const FocusListKey &) const = default;
};

#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

struct ChartPalette;

// A chart block: its JSON read and drawn through the app's charts in a rounded card as wide as
// the note. Bars and lines show their values' axis at the left and thinned, shortened labels
// below; pies and doughnuts a column of labels beside them.
namespace ChartBlock {

// None when the JSON is not a chart: the block shows nothing.
QWidget *make(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent);

// The frame the charts of notes are drawn in, and their nine series colours.
ChartPalette palette(bool isPapercraft);
QColor cardFill(bool isPapercraft);
QColor cardBorder(bool isPapercraft);

} // namespace ChartBlock

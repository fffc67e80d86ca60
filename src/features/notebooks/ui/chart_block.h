#pragma once

#include <QString>
#include <QWidget>

// A chart block: its JSON read and drawn through the app's charts in a rounded card.
namespace ChartBlock {

// None when the JSON is not a chart: the block shows nothing.
QWidget *make(const QString &content, bool isPapercraft, const QString &fontFamily, QWidget *parent);

} // namespace ChartBlock

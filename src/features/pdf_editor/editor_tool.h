#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The editor's tools, in the order the toolbar shows them.
enum class EditorTool { select, pen, text };

// What a zoom key asks of the page area.
enum class PdfZoomCommand { zoomIn, zoomOut, reset };

namespace EditorTools {

// The name stored in the "pdf_tool" preference.
QString name(EditorTool tool);
// A stored name that matches no tool falls back to select.
EditorTool fromName(const QString &name);

// Pen widths as fractions of the page measure; the last is the highlighter.
inline constexpr std::array<double, 4> strokeWidths{0.002, 0.006, 0.015, 0.04};
// Text sizes as fractions of the page height.
inline constexpr std::array<double, 4> textSizes{0.015, 0.025, 0.035, 0.05};
QStringList colors();

inline constexpr double defaultStrokeWidth = 0.006;
inline constexpr double defaultTextSize = 0.025;
inline constexpr double highlighterWidth = 0.04;
inline const char *const defaultColor = "#FFFF00";

} // namespace EditorTools

#pragma once

class QAbstractScrollArea;

// A row that scrolls only sideways (a strip of chips) also follows the ordinary up-and-down
// wheel: a mouse without a sideways wheel reaches the chips past the edge. A wheel that turns
// sideways itself, or an area whose vertical bar is not switched off, is left as it is.
namespace SidewaysWheel {

void install(QAbstractScrollArea *area);

} // namespace SidewaysWheel

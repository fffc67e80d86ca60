#pragma once

class QScrollArea;
class QWidget;

// A frameless vertical scroll area that shows what lies behind it, with a thin light scroll bar:
// the chat lists of the tutor sheets.
QScrollArea *transparentScroll(QWidget *parent);

// Lets what lies behind show through `area` and the widget it holds (call it after setWidget),
// without a style sheet of the area's own: under the app's style sheet, a widget with its own
// sheet is restyled whole, with all it holds, each time one of its ancestors changes parent.
void seeThroughScroll(QScrollArea *area);

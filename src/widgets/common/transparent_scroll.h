#pragma once

class QScrollArea;
class QWidget;

// A frameless vertical scroll area that shows what lies behind it, with a thin light scroll bar:
// the chat lists of the tutor sheets.
QScrollArea *transparentScroll(QWidget *parent);

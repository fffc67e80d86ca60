#pragma once

class QPlainTextEdit;

// The box lays out and aligns what is typed by its own letters (Persian at the right, English
// at the left, whatever the screen's direction), and by the box's own direction while it holds
// none, and keeps doing so as the text changes.
void followReadingDirection(QPlainTextEdit *edit);

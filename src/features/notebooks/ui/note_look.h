#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "widgets/common/sheet_frame.h"

// How the notebooks' screens look: a paper palette in the papercraft theme, a dark one in the
// others, the accent of both, and the family their text takes.
struct NoteLook {
    bool papercraft = false;
    bool rtl = false;
    QString family; // "" for the system's font

    // The look in force: the theme, the language's direction and the user's font choice.
    static NoteLook current();
    static NoteLook of(bool papercraft, bool rtl);

    static inline const QColor kAccent{0xFF818CF8};
    QColor page() const { return papercraft ? QColor(0xFFFFF8E1) : QColor(0xFF0A1628); }
    QColor text() const { return papercraft ? QColor(0xFF5D4E37) : QColor(Qt::white); }
    QColor dimText() const;
    // The frame of a block (diagram, chart, map): white at 8 %, or the paper's outline at 40 %.
    QColor blockBorder() const;
    // The mind map's toolbar and pill.
    QColor panel() const { return papercraft ? QColor(0xFFF5F0E8) : QColor(0xFF1B2838); }
    QColor panelText() const;
    QFont font(qreal pixelSize, int weight = QFont::Normal) const;

    // Sheets and dialogs: cream paper with a brown outline, or dark navy.
    SheetFrame::Look sheetFrame() const;
    // The look for text in sheets and dialogs: the paper family in papercraft, the theme's
    // default font in the others.
    NoteLook forSheets() const;
};

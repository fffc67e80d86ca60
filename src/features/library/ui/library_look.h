#pragma once

#include "widgets/common/theme_look.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QRectF>

// The library's colours and fonts in the look in force: a dark navy page with light text,
// or warm paper under papercraft; anime and fantasy keep the home backdrop.
struct LibraryLook {
    ThemeLook look = ThemeLook::standard;
    bool rtl = false;

    static LibraryLook current();
    bool paper() const { return look == ThemeLook::papercraft; }

    QColor text() const;
    QColor dimText() const;
    QColor accent() const; // the marked chip's fill on the phone
    QColor panel() const;  // translucent fill of chips and cards
    QColor border() const;
    QLinearGradient accentGradient(const QRectF &r) const;
    // Page background; none under anime and fantasy.
    bool paintsBackground() const { return look == ThemeLook::standard || look == ThemeLook::papercraft; }
    QLinearGradient background(const QRectF &r) const;
    QFont font(qreal px, int weight = QFont::Normal, bool flower = false) const;

    // The six subject accents.
    static QColor subjectAccent(int index);
};

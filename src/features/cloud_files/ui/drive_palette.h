#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The colours and type of the drive's sheets and dialogs: a light paper palette for the
// papercraft look, a dark one otherwise. Colours only, never behaviour.
struct DrivePalette {
    QColor card;
    QColor border;
    QColor ink;
    QColor muted;
    QColor accent;
    QColor danger;
    bool papercraft = false;

    static DrivePalette of(bool isPapercraft);
    QFont font(qreal pixelSize, int weight) const;
    static QString css(const QColor &c);
};

// Whether the theme in force is the papercraft one.
bool driveIsPapercraft();

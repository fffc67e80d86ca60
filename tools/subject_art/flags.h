#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

#include <initializer_list>

class QPainter;

// Flags and badges of the language subjects. Each fills the rectangle `r` (3:2 for flags, a
// square for badges); the caller clips it to a disc.

void stripes(QPainter &p, const QRectF &r, std::initializer_list<QColor> colours, bool vertical, QList<qreal> weights = {});
void nordicCross(QPainter &p, const QRectF &r, const QColor &field, const QColor &cross, const QColor &border = {});
void unionFlag(QPainter &p, const QRectF &r);
void chineseFlag(QPainter &p, const QRectF &r);
// Arabic is written in many lands: an eight-pointed star of the script's ornament, not a flag.
void arabicBadge(QPainter &p, const QRectF &r);
void japaneseFlag(QPainter &p, const QRectF &r);
void turkishFlag(QPainter &p, const QRectF &r);
void greekFlag(QPainter &p, const QRectF &r);
void koreanFlag(QPainter &p, const QRectF &r);
// An elven leaf in gold on forest green.
void elvenBadge(QPainter &p, const QRectF &r);

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>

class QPainter;

constexpr int kSide = 256;

// A transparent canvas of the picture's size.
QImage blank();
// Three box passes over the alpha channel come close to a Gaussian.
QImage blurredAlpha(const QImage &src, int radius);
// The image's shape filled with one colour.
QImage tinted(const QImage &alpha, const QColor &colour);

// Where the Material icons' SVG folders (round/, filled/ ...) are.
void setIconFolder(const QString &folder);
// A round Material icon filling `box`.
void icon(QPainter &p, const QString &name, const QRectF &box, const QColor &colour = Qt::white);

QFont glyphFont(qreal px, bool serif = false, int weight = QFont::Bold);
// Text centred on `centre` by its ink, not its line box, so glyphs of every script sit alike;
// shrunk to `maxWidth` when wider.
void glyph(QPainter &p, const QString &text, QPointF centre, qreal px, const QColor &colour, bool serif = false,
           qreal maxWidth = 1e9);

QPainterPath star(QPointF c, qreal outer, qreal inner, int points = 5, qreal turn = -90);

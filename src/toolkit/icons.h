#pragma once

#include "toolkit/paint_effects.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The app's icons: the Material icons embedded under ":/icons" ("round/home", "filled/style")
// and our own single-colour pictures under ":/assets". Each is drawn in one colour, keeping the
// drawing's own transparency, so facets of a picture stay visible when it is tinted.
namespace Icons {

// ":/icons/round/home.svg" for "round/home"; a resource path (":/...") is kept as it is.
QString resourcePath(const QString &name);
bool exists(const QString &name);

// Starts reading these icons' drawings off the UI thread, so that their first paint finds them
// read; called on the UI thread.
void prepare(const QStringList &names);

// The tinted pictures the last start made before its first frame, listed in `file`: made again
// off the UI thread, so that this start's first paint finds them made. From here until
// keepForNextStart, every picture the UI thread asks for is listed for the next start.
// Called on the UI thread; a list that cannot be read makes nothing ahead.
void prepareLastStart(const QString &file);
// Once the first frame is out: drops what was made ahead and not asked for, and writes this
// start's list to the file (off the UI thread) if it differs from the last one.
void keepForNextStart();
// Pictures made ahead that no paint has asked for yet.
int waitingAhead();

// The icon pointing the same way in `direction`: an arrow or chevron toward the start or the
// end of a line ("round/arrow_forward", "round/chevron_left" …) turns to the other side in right
// to left; any other name is kept.
QString forReading(const QString &name, Qt::LayoutDirection direction);

// The icon filling the largest square that fits `rect`, centred, tinted `color`.
void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);
QPixmap pixmap(const QString &name, const QSizeF &size, const QColor &color, qreal devicePixelRatio = 1.0);

// The icon's silhouette in the shadow's colour, blurred and moved by its offset: a glow or a
// shadow painted before the icon itself.
void paintShadow(QPainter &painter, const QRectF &rect, const QString &name, const BoxShadow &shadow);

// A picture drawn as it is (the logo), fitted into `rect` keeping its proportions.
void paintPicture(QPainter &painter, const QRectF &rect, const QString &resource);

} // namespace Icons

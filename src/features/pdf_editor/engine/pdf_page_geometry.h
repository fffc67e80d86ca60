#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// Where a page's content lies and how it is turned when shown. QtPdf gives neither the box's
// origin nor the rotation, so they are read from the file with qpdf.
struct PdfPageGeometry {
    // The shown box (crop box inside the media box) in PDF user space, y upwards.
    double left = 0;
    double bottom = 0;
    double right = 612;
    double top = 792;
    // Clockwise, one of 0, 90, 180, 270.
    int rotation = 0;

    QSizeF shownSize() const;
    // A rectangle in user space as fractions of the page as shown: origin top-left, y downwards.
    QRectF toShownFractions(double l, double b, double r, double t) const;

    // One entry per page, in page order. Throws std::exception when qpdf cannot read the file.
    static std::vector<PdfPageGeometry> readAll(const QByteArray &bytes, const QString &password);
    static std::vector<PdfPageGeometry> readAllFromFile(const QString &path, const QString &password);
};

#include "features/pdf_editor/engine/pdf_page_geometry.h"

#include <QFile>

// qpdf 11 asks which smart pointer its handles use; the standard one.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace {

struct Box {
    double l, b, r, t;
};

bool readBox(QPDFObjectHandle box, Box &out)
{
    if (!box.isRectangle())
        return false;
    const QPDFObjectHandle::Rectangle rect = box.getArrayAsRectangle();
    out = {std::min(rect.llx, rect.urx), std::min(rect.lly, rect.ury), std::max(rect.llx, rect.urx),
           std::max(rect.lly, rect.ury)};
    return out.r > out.l && out.t > out.b;
}

// The same reading of /Rotate as the renderer's: whole quarter turns, truncated.
int quarterTurns(QPDFObjectHandle rotate)
{
    if (!rotate.isNumber())
        return 0;
    const double value = rotate.getNumericValue();
    if (!std::isfinite(value) || std::abs(value) > 1e9)
        return 0;
    int turns = (int(value) / 90) % 4;
    if (turns < 0)
        turns += 4;
    return turns;
}

PdfPageGeometry geometryOf(QPDFPageObjectHelper page)
{
    PdfPageGeometry g;
    Box media{0, 0, 612, 792};
    readBox(page.getMediaBox(), media);
    Box shown = media;
    Box crop;
    if (readBox(page.getCropBox(), crop)) {
        const Box cut{std::max(crop.l, media.l), std::max(crop.b, media.b), std::min(crop.r, media.r),
                      std::min(crop.t, media.t)};
        if (cut.r > cut.l && cut.t > cut.b)
            shown = cut;
    }
    g.left = shown.l;
    g.bottom = shown.b;
    g.right = shown.r;
    g.top = shown.t;
    g.rotation = quarterTurns(page.getAttribute("/Rotate", false)) * 90;
    return g;
}

std::vector<PdfPageGeometry> readPages(QPDF &pdf)
{
    std::vector<PdfPageGeometry> pages;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        pages.push_back(geometryOf(page));
    return pages;
}

} // namespace

QSizeF PdfPageGeometry::shownSize() const
{
    const double w = right - left;
    const double h = top - bottom;
    return rotation == 90 || rotation == 270 ? QSizeF(h, w) : QSizeF(w, h);
}

QRectF PdfPageGeometry::toShownFractions(double l, double b, double r, double t) const
{
    const double w = right - left;
    const double h = top - bottom;
    double x0, y0, x1, y1; // shown coordinates in points, top-left origin
    switch (rotation) {
    case 90:
        x0 = b - bottom, x1 = t - bottom, y0 = l - left, y1 = r - left;
        break;
    case 180:
        x0 = right - r, x1 = right - l, y0 = b - bottom, y1 = t - bottom;
        break;
    case 270:
        x0 = top - t, x1 = top - b, y0 = right - r, y1 = right - l;
        break;
    default:
        x0 = l - left, x1 = r - left, y0 = top - t, y1 = top - b;
        break;
    }
    const QSizeF shown = rotation == 90 || rotation == 270 ? QSizeF(h, w) : QSizeF(w, h);
    return QRectF(QPointF(x0 / shown.width(), y0 / shown.height()), QPointF(x1 / shown.width(), y1 / shown.height()));
}

std::vector<PdfPageGeometry> PdfPageGeometry::readAll(const QByteArray &bytes, const QString &password)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    const QByteArray pw = password.toUtf8();
    pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()), pw.isEmpty() ? nullptr : pw.constData());
    return readPages(pdf);
}

std::vector<PdfPageGeometry> PdfPageGeometry::readAllFromFile(const QString &path, const QString &password)
{
    // qpdf reads a file in small seeks; one whole read into memory is several times faster. Not
    // mapped: a file cut short by another program would fault the mapped read.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
        const QByteArray bytes = file.readAll();
        if (!bytes.isEmpty())
            return readAll(bytes, password);
    }
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    const QByteArray pw = password.toUtf8();
    pdf.processFile(QFile::encodeName(path).constData(), pw.isEmpty() ? nullptr : pw.constData());
    return readPages(pdf);
}

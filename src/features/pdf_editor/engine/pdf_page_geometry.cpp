#include "features/pdf_editor/engine/pdf_page_geometry.h"

#include "features/pdf_editor/engine/pdf_engine_api.h"

#include <QFile>

#include <stdexcept>

namespace {

// qpdf lives in the engine library, opened on first use: linked into the app it would be loaded
// at every start.
std::vector<PdfPageGeometry> readPages(const QByteArray &bytes, const QByteArray &path, const QString &password)
{
    std::vector<PdfPageGeometry> pages;
    const PdfEngineApi &engine = PdfEngineApi::library();
    const QByteArray pw = password.toUtf8();
    char error[512] = {};
    const auto onPage = [](void *context, double l, double b, double r, double t, int32_t rotation) {
        PdfPageGeometry g;
        g.left = l;
        g.bottom = b;
        g.right = r;
        g.top = t;
        g.rotation = rotation;
        static_cast<std::vector<PdfPageGeometry> *>(context)->push_back(g);
    };
    if (!engine.pageGeometryRead(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(),
                                 path.isEmpty() ? nullptr : path.constData(), pw.isEmpty() ? nullptr : pw.constData(), onPage,
                                 &pages, error, sizeof error))
        throw std::runtime_error(error);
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
    return readPages(bytes, {}, password);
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
    return readPages({}, QFile::encodeName(path), password);
}

// Each page's shown box and turn, read with qpdf for the app, which has them from no other
// source (QtPdf gives neither the box's origin nor the rotation).
#include "features/pdf_editor/engine/native/engine_abi.h"

// qpdf 11 asks which smart pointer its handles use; the standard one.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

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

void tellPage(QPDFPageObjectHelper page, tavora_page_geometry_fn onPage, void *context)
{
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
    onPage(context, shown.l, shown.b, shown.r, shown.t, quarterTurns(page.getAttribute("/Rotate", false)) * 90);
}

} // namespace

extern "C" bool pdf_page_geometry_read(const uint8_t *bytes, int64_t length, const char *path, const char *password,
                                       tavora_page_geometry_fn onPage, void *context, char *error, int64_t errorCapacity)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        if (path)
            pdf.processFile(path, password);
        else
            pdf.processMemoryFile("document", reinterpret_cast<const char *>(bytes), size_t(length), password);
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
            tellPage(page, onPage, context);
        return true;
    } catch (const std::exception &e) {
        if (error && errorCapacity > 0) {
            std::strncpy(error, e.what(), size_t(errorCapacity - 1));
            error[errorCapacity - 1] = 0;
        }
        return false;
    }
}

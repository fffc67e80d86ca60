/*
 * Makes small PDF files to order and reads back the facts that tests compare. make() draws the
 * pages with QPdfWriter, loads the result into libqpdf, changes its objects as the options ask and
 * writes it out, encrypted if wanted. read() goes the other way and collects page sizes,
 * rotations, outline, form, title and encryption from any file's bytes. All of it happens in
 * memory.
 */
#include "features/pdf_editor/engine/pdf_fixtures.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace PdfFixtures {

namespace {

QByteArray drawn(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so text positions and page sizes use the
    // same measure.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    for (int k = 0; k < pages; ++k) {
        if (k > 0) {
            // The size is set before newPage() so that it applies to the page about to begin: k =
            // 1 gives 310 x 401. ExactMatch keeps such odd sizes from being swapped for a similar
            // standard one.
            writer.setPageSize(QPageSize(QSizeF(300 + 10 * k, 400 + k), QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.newPage();
        }
        painter.drawText(QPointF(40, 60), QStringLiteral("Page %1 of the fixture").arg(k + 1));
    }
    // Ending the painter finishes the document, so the bytes are complete before they are
    // returned.
    painter.end();
    return bytes;
}

QByteArray written(QPDF &pdf, const Options &o)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // The empty first argument is the user password, which lets the file open without one. Of the
    // permissions only page assembly varies; the others are all granted.
    if (o.encrypt)
        writer.setR6EncryptionParameters("", ownerPassword(), true, true, o.allowAssemble, true, true, true,
                                         qpdf_r3p_full, true);
    writer.write();
    // The result is a deep copy, so it outlives the writer's buffer.
    std::shared_ptr<Buffer> b = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer()), qsizetype(b->getSize()));
}

} // namespace

QByteArray make(const Options &o)
{
    // libqpdf does not copy this memory and reads objects from it when they are needed, so base
    // has to live until the file has been written.
    const QByteArray base = drawn(o.pages);
    QPDF pdf;
    pdf.processMemoryFile("fixture", base.constData(), size_t(base.size()));
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    // On a file of one page the option has no effect.
    if (o.rotateSecond && pages.size() > 1)
        pages[1].replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    if (o.outlineAndForm) {
        // The outline and its item point at each other, which works only between indirect objects.
        QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Chapter one) >>"));
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(pages[0]);
        dest.appendItem(QPDFObjectHandle::newName("/Fit"));
        item.replaceKey("/Dest", dest);
        item.replaceKey("/Parent", outlines);
        outlines.replaceKey("/First", item);
        outlines.replaceKey("/Last", item);
        pdf.getRoot().replaceKey("/Outlines", outlines);

        // One dictionary serves as both the form field and its widget on the page. It is indirect
        // so that the page's /Annots and the form's /Fields refer to the same object.
        QPDFObjectHandle field = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ada) /Rect [50 50 200 80] /F 4 >>"));
        field.replaceKey("/P", pages[0]);
        QPDFObjectHandle annots = QPDFObjectHandle::newArray();
        annots.appendItem(field);
        pages[0].replaceKey("/Annots", annots);
        QPDFObjectHandle fields = QPDFObjectHandle::newArray();
        fields.appendItem(field);
        QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
        form.replaceKey("/Fields", fields);
        pdf.getRoot().replaceKey("/AcroForm", form);
    }
    if (!o.title.isEmpty()) {
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        // A file may lack the info dictionary; one is then made and hung in the trailer before the
        // title is set.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            pdf.getTrailer().replaceKey("/Info", info);
        }
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(o.title.toStdString()));
    }
    return written(pdf, o);
}

Facts read(const QByteArray &bytes)
{
    Facts f;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("result", bytes.constData(), size_t(bytes.size()));
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The size is the difference of the corners, so a box that does not start at 0 is measured
        // correctly. Rounding evens out fractions from the conversion to points.
        QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        f.widths << qRound(box.urx - box.llx);
        f.heights << qRound(box.ury - box.lly);
        // This lookup also finds a rotation inherited from a parent node of the page tree. A page
        // without one counts as 0.
        QPDFObjectHandle r = page.getAttribute("/Rotate", false);
        f.rotations << (r.isInteger() ? int(r.getIntValue()) : 0);
    }
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    // A missing key yields a null object, not an error, so a file without an outline simply gives
    // false.
    f.hasOutline = outlines.isDictionary() && outlines.getKey("/First").isDictionary();
    f.formFields = int(QPDFAcroFormDocumentHelper(pdf).getFormFields().size());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (info.isDictionary() && info.getKey("/Title").isString())
        f.title = QString::fromStdString(info.getKey("/Title").getUTF8Value());
    // These stay 0 for a file that is not encrypted, and so does encryptionV.
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e s, t, u;
    f.encrypted = pdf.isEncrypted(R, P, V, s, t, u);
    f.encryptionV = V;
    if (f.encrypted) {
        // The file is opened a second time because the first opening used no password and so says
        // nothing about the owner's. A password that matches neither role makes libqpdf throw
        // here.
        QPDF owner;
        owner.processMemoryFile("owner", bytes.constData(), size_t(bytes.size()), ownerPassword());
        f.ownerPasswordStillWorks = owner.ownerPasswordMatched();
    }
    return f;
}

} // namespace PdfFixtures

#pragma once

// PDF files made for the engine and renderer tests: QPdfWriter draws the pages, libqpdf adds
// what a writer cannot (a rotated page, boxes, an outline, a form field, metadata, encryption).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

// qpdf 11 asks which smart pointer its handles use; the standard one.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>

namespace PdfFixtures {

struct Options {
    int pages = 3;
    bool rotateSecond = false;
    bool outlineAndForm = false;
    QString title;
    // Owner password only (opens without one), AES-256.
    bool encrypt = false;
    bool allowAssemble = true;
};

// Page k is (300 + 10k) x (400 + k) points, so a page is known by its width.
QByteArray make(const Options &options);

struct Facts {
    QList<int> widths;
    QList<int> heights;
    QList<int> rotations;
    bool hasOutline = false;
    int formFields = 0;
    QString title;
    bool encrypted = false;
    int encryptionV = 0;
    bool ownerPasswordStillWorks = false;
};

// What libqpdf reads in a file; throws on a file it cannot open.
Facts read(const QByteArray &pdf);

inline const char *ownerPassword() { return "owner-secret"; }

// Pages drawn on the spot (in points), then changed with qpdf where QPdfWriter cannot.

using PagePainter = std::function<void(QPainter &, int page)>;

inline QByteArray drawn(int pages, QSizeF points, const PagePainter &paint)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            paint(painter, i);
        }
    }
    return bytes;
}

inline QByteArray edited(const QByteArray &bytes, const std::function<void(QPDF &)> &edit)
{
    QPDF pdf;
    pdf.processMemoryFile("fixture", bytes.constData(), size_t(bytes.size()));
    edit(pdf);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

inline QPDFObjectHandle pageObject(QPDF &pdf, int page)
{
    return QPDFPageDocumentHelper(pdf).getAllPages().at(size_t(page)).getObjectHandle();
}

inline QPDFObjectHandle rectangle(double l, double b, double r, double t)
{
    return QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(l, b, r, t));
}

// One page whose content stream is given as it is, with Helvetica as /F1.
inline QByteArray withContent(QSizeF points, const QByteArray &content)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", font);
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
    page.replaceKey("/MediaBox", rectangle(0, 0, points.width(), points.height()));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content.toStdString()));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace PdfFixtures

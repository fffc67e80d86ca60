/*
 * Builds a PDF of any number of pages in memory and opens it, so that tests need no document on
 * disk. The bytes go straight from the painter to PdfRenderer::open, whose task is run to its end
 * before the renderer is returned.
 */
#pragma once

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

// A lecture-like document: page k carries its number large, a heading and lines of text, so
// a thumbnail shows which page it is.
inline QByteArray lecturePdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer, which finishes the PDF; only
        // after that are the bytes returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(420, 595), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            // The hue moves on by 37 degrees a page and wraps at 360, so neighbours differ
            // clearly: page 10 has 333, page 11 has 10.
            p.fillRect(QRectF(0, 0, 420, 70), QColor::fromHsv((i * 37) % 360, 120, 230));
            QFont heading(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
            p.setFont(heading);
            p.setPen(Qt::black);
            // Four pages share a chapter: pages 1 to 4 are in chapter 1, page 5 opens chapter 2.
            p.drawText(QRectF(30, 20, 360, 40), Qt::AlignVCenter, QStringLiteral("Chapter %1").arg(i / 4 + 1));
            QFont body(QStringLiteral("DejaVu Sans"), 9);
            p.setFont(body);
            for (int line = 0; line < 28; ++line)
                p.drawText(QPointF(30, 110 + line * 16),
                           QStringLiteral("Cells divide, grow and specialise; line %1 of page %2.").arg(line + 1).arg(i + 1));
            QFont big(QStringLiteral("DejaVu Sans"), 96, QFont::Bold);
            p.setFont(big);
            p.setPen(QColor(30, 41, 59, 60));
            p.drawText(QRectF(0, 300, 420, 200), Qt::AlignCenter, QString::number(i + 1));
        }
    }
    return bytes;
}

inline std::shared_ptr<PdfRenderer> openedPdf(int pages)
{
    return runTask(PdfRenderer::open(lecturePdf(pages)));
}

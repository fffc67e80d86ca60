// How an annotations file is read and written again: every item reads or raises the
// annotation error (never anything else), and a list that reads writes a file that reads back
// to the same records, refused only when it passes the save cap.
#include "fuzz_app.h"

#include "features/pdf_editor/pdf_annotation.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(FuzzApp::bytes(data, size));
    if (!doc.isArray())
        return 0;
    QList<PdfAnnotation> list;
    for (const QJsonValue &item : doc.array()) {
        try {
            const PdfAnnotation a = PdfAnnotation::fromJson(item.toObject());
            list.append(a);
            try {
                (void)a.points();
                (void)a.x();
                (void)a.text();
                (void)a.strokeWidth();
                (void)a.fontSize();
            } catch (const PdfAnnotationError &) {
            }
            if (a.movedTo(0.5, 0.5).annotationUgid() != a.annotationUgid())
                std::abort();
        } catch (const PdfAnnotationError &) {
        }
    }
    const QByteArray written = encodeAnnotationsUncapped(list);
    const std::optional<QByteArray> capped = encodeAnnotations(list);
    if (capped.has_value() != (written.size() <= PdfAnnotation::kMaxEncodedBytes))
        std::abort();
    const QJsonArray back = QJsonDocument::fromJson(written).array();
    if (back.size() != list.size())
        std::abort();
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!(PdfAnnotation::fromJson(back[i].toObject()) == list[i]))
            std::abort();
    return 0;
}

#pragma once

#include <QJsonObject>

// One annotation of a PDF page. Until the PDF editor reads its fields, it is carried as the
// JSON object it was stored as and passed to the server unchanged.
struct PdfAnnotation {
    QJsonObject json;

    static PdfAnnotation fromJson(const QJsonObject &object) { return PdfAnnotation{object}; }
    QJsonObject toJson() const { return json; }
};

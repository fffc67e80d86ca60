#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A field of an annotation that is missing or of the wrong kind. Readers of whole lists treat
// the list as unreadable.
class PdfAnnotationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One point of a stroke, as fractions of the page measured from its top-left corner.
struct AnnotationPoint {
    double x = 0;
    double y = 0;

    static AnnotationPoint fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const AnnotationPoint &) const = default;
};

// One annotation of one page: a freehand stroke ("drawing") or a text note ("text"). It is a
// value; every change makes a new record. Positions are page fractions, so it does not depend
// on zoom or window size. `data` is copy-on-write, so a copy never sees later changes.
class PdfAnnotation
{
public:
    static inline const QString kDrawing = QStringLiteral("drawing");
    static inline const QString kText = QStringLiteral("text");
    static inline const QString kDefaultColor = QStringLiteral("#FFFF00");
    static constexpr double kDefaultStrokeWidth = 0.006;
    static constexpr double kDefaultFontSize = 0.025;
    // The largest annotations list a save accepts, in UTF-8 bytes of its JSON.
    static constexpr qsizetype kMaxEncodedBytes = 1'000'000;

    PdfAnnotation() = default;
    PdfAnnotation(QString ugid, int page, QString type, QString color, QJsonObject data);

    // Raises PdfAnnotationError on a missing or wrongly typed field.
    static PdfAnnotation fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    static PdfAnnotation drawing(const QString &color, int page, const QList<AnnotationPoint> &points,
                                 double strokeWidth);
    static PdfAnnotation text(const QString &color, int page, const QString &text, double fontSize, double x,
                              double y);

    const QString &annotationUgid() const { return m_ugid; }
    int pageNumber() const { return m_page; }
    const QString &annotationType() const { return m_type; }
    const QString &color() const { return m_color; }
    const QJsonObject &data() const { return m_data; }

    // Read from `data` with their fallbacks; a value of the wrong kind raises.
    double x() const;
    double y() const;
    QString text() const;
    QList<AnnotationPoint> points() const;
    double strokeWidth() const;
    double fontSize() const;
    bool isDrawing() const { return m_type == kDrawing; }
    bool isText() const { return m_type == kText; }

    PdfAnnotation copyWith(std::optional<QJsonObject> data = std::nullopt) const;
    PdfAnnotation movedTo(double x, double y) const;
    PdfAnnotation withPageNumber(int page) const;

    bool operator==(const PdfAnnotation &) const = default;

private:
    QString m_ugid;
    int m_page = 1;
    QString m_type;
    QString m_color = kDefaultColor;
    QJsonObject m_data;
};

// 40 lower-case hex digits from the system's secure random source.
QString generateAnnotationUgid();

// The annotations file's bytes: a UTF-8 JSON array in drawing order, keys in the record's
// order. None when it would pass PdfAnnotation::kMaxEncodedBytes (the save is refused).
std::optional<QByteArray> encodeAnnotations(const QList<PdfAnnotation> &annotations);
// The bytes without the cap, for callers that measure.
QByteArray encodeAnnotationsUncapped(const QList<PdfAnnotation> &annotations);

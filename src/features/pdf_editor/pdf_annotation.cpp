/*
 * Builds, reads, changes and serialises annotation records. A record keeps its type-specific
 * values in a JSON object; fromJson checks the outer fields, while the accessors check the inner
 * ones when they are asked for. Changes return new records with the same ugid. Encoding writes the
 * JSON text by hand, record by record, because QJsonObject sorts its keys and the file has an
 * order of its own. Failures surface as PdfAnnotationError through fail.
 */
#include "features/pdf_editor/pdf_annotation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

const QString kUgidKey = QStringLiteral("annotation_ugid");
const QString kPageKey = QStringLiteral("page_number");
const QString kTypeKey = QStringLiteral("annotation_type");
const QString kColorKey = QStringLiteral("color");
const QString kDataKey = QStringLiteral("data");

[[noreturn]] void fail(const QString &what)
{
    throw PdfAnnotationError(what.toStdString());
}

double number(const QJsonObject &data, const QString &key, double fallback)
{
    const QJsonValue v = data.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isDouble())
        fail(QStringLiteral("annotation data \"%1\" is not a number").arg(key));
    return v.toDouble();
}

// One JSON value in compact form; Qt writes only whole documents.
QByteArray compact(const QJsonValue &value)
{
    // The value is wrapped in a one-element array and the brackets are cut off again: "a" becomes
    // ["a"] and then "a". This relies on the compact form adding no whitespace around the
    // brackets.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Carries the comma state in first across calls, so the same flag must serve one whole object. The
// key goes through compact too, which quotes and escapes it.
void appendMember(QByteArray &out, bool &first, const QString &key, const QJsonValue &value)
{
    if (!first)
        out += ',';
    first = false;
    out += compact(key);
    out += ':';
    out += compact(value);
}

// The type's keys first in their written order, then whatever else the record carries.
QByteArray orderedData(const PdfAnnotation &a)
{
    static const QStringList drawingKeys{QStringLiteral("points"), QStringLiteral("strokeWidth")};
    static const QStringList textKeys{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("text"),
                                      QStringLiteral("fontSize")};
    // The order matters because iterating the object would give fontSize, text, x, y for a note,
    // where the file wants x, y, text, fontSize. A record of any other type has no known keys and
    // falls through to the sorted loop below.
    const QStringList &known = a.isDrawing() ? drawingKeys : a.isText() ? textKeys : QStringList{};
    const QJsonObject &data = a.data();
    QByteArray out = "{";
    bool first = true;
    for (const QString &key : known)
        if (data.contains(key))
            appendMember(out, first, key, data.value(key));
    // Keys this code does not know are written as well, so loading and saving a record does not
    // drop them.
    for (auto it = data.begin(); it != data.end(); ++it)
        if (!known.contains(it.key()))
            appendMember(out, first, it.key(), it.value());
    out += '}';
    return out;
}

QByteArray orderedRecord(const PdfAnnotation &a)
{
    QByteArray out = "{";
    bool first = true;
    appendMember(out, first, kUgidKey, a.annotationUgid());
    appendMember(out, first, kPageKey, a.pageNumber());
    appendMember(out, first, kTypeKey, a.annotationType());
    appendMember(out, first, kColorKey, a.color());
    // Not passed to appendMember, since that would let Qt write the data with its keys sorted.
    // Earlier members exist by now, so the comma is fixed.
    out += ',' + compact(kDataKey) + ':' + orderedData(a) + '}';
    return out;
}

} // namespace

AnnotationPoint AnnotationPoint::fromJson(const QJsonObject &json)
{
    const QJsonValue x = json.value(QStringLiteral("x"));
    const QJsonValue y = json.value(QStringLiteral("y"));
    // Both coordinates are required; unlike x() and y() of a record, there is no fallback to 0.
    if (!x.isDouble() || !y.isDouble())
        fail(QStringLiteral("a stroke point lacks a numeric x and y"));
    return AnnotationPoint{x.toDouble(), y.toDouble()};
}

QJsonObject AnnotationPoint::toJson() const
{
    return QJsonObject{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

PdfAnnotation::PdfAnnotation(QString ugid, int page, QString type, QString color, QJsonObject data)
    : m_ugid(std::move(ugid)), m_page(page), m_type(std::move(type)), m_color(std::move(color)),
      m_data(std::move(data))
{
}

PdfAnnotation PdfAnnotation::fromJson(const QJsonObject &json)
{
    const QJsonValue ugid = json.value(kUgidKey);
    const QJsonValue page = json.value(kPageKey);
    const QJsonValue type = json.value(kTypeKey);
    const QJsonValue color = json.value(kColorKey);
    const QJsonValue data = json.value(kDataKey);
    if (!ugid.isString())
        fail(QStringLiteral("annotation_ugid is not text"));
    if (!page.isDouble())
        fail(QStringLiteral("page_number is not a number"));
    // Fractions are cut toward zero, so 2.9 reads as page 2. The test below is written as a
    // negated comparison so that NaN would fail it too. Zero and negative pages pass.
    const double whole = std::trunc(page.toDouble());
    // A page number beyond int would wrap to another page; refuse it instead.
    if (!(std::abs(whole) <= std::numeric_limits<int>::max()))
        fail(QStringLiteral("page_number is out of range"));
    if (!type.isString())
        fail(QStringLiteral("annotation_type is not text"));
    // Colour is the one optional field: missing or null gives kDefaultColor, while another kind
    // raises.
    if (!color.isUndefined() && !color.isNull() && !color.isString())
        fail(QStringLiteral("color is not text"));
    // What the object holds is not checked here, so a record can load and still raise later from
    // points() or fontSize().
    if (!data.isObject())
        fail(QStringLiteral("data is not an object"));
    return PdfAnnotation(ugid.toString(), int(whole), type.toString(),
                         color.isString() ? color.toString() : kDefaultColor, data.toObject());
}

QJsonObject PdfAnnotation::toJson() const
{
    // The object sorts these keys; for the bytes of the file use encodeAnnotations, which keeps
    // the record's order.
    return QJsonObject{{kUgidKey, m_ugid}, {kPageKey, m_page}, {kTypeKey, m_type}, {kColorKey, m_color},
                       {kDataKey, m_data}};
}

PdfAnnotation PdfAnnotation::drawing(const QString &color, int page, const QList<AnnotationPoint> &points,
                                     double strokeWidth)
{
    QJsonArray list;
    for (const AnnotationPoint &p : points)
        list.append(p.toJson());
    // Each call draws a new ugid, so two strokes with the same points are still separate records
    // and compare unequal.
    return PdfAnnotation(generateAnnotationUgid(), page, kDrawing, color,
                         QJsonObject{{QStringLiteral("points"), list}, {QStringLiteral("strokeWidth"), strokeWidth}});
}

PdfAnnotation PdfAnnotation::text(const QString &color, int page, const QString &text, double fontSize, double x,
                                  double y)
{
    return PdfAnnotation(generateAnnotationUgid(), page, kText, color,
                         QJsonObject{{QStringLiteral("x"), x},
                                     {QStringLiteral("y"), y},
                                     {QStringLiteral("text"), text},
                                     {QStringLiteral("fontSize"), fontSize}});
}

double PdfAnnotation::x() const
{
    return number(m_data, QStringLiteral("x"), 0);
}

double PdfAnnotation::y() const
{
    return number(m_data, QStringLiteral("y"), 0);
}

QString PdfAnnotation::text() const
{
    const QJsonValue v = m_data.value(QStringLiteral("text"));
    if (v.isUndefined() || v.isNull())
        return {};
    // Checked explicitly because toString() would give an empty string for a number and hide the
    // error.
    if (!v.isString())
        fail(QStringLiteral("annotation text is not text"));
    return v.toString();
}

// Parses the JSON list anew on each call, so keep the result when looping. One bad point raises
// and discards the whole list; a missing list is simply empty.
QList<AnnotationPoint> PdfAnnotation::points() const
{
    const QJsonValue v = m_data.value(QStringLiteral("points"));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        fail(QStringLiteral("annotation points are not a list"));
    const QJsonArray list = v.toArray();
    QList<AnnotationPoint> out;
    out.reserve(list.size());
    for (const QJsonValue &item : list) {
        if (!item.isObject())
            fail(QStringLiteral("a stroke point is not an object"));
        out.append(AnnotationPoint::fromJson(item.toObject()));
    }
    return out;
}

double PdfAnnotation::strokeWidth() const
{
    return number(m_data, QStringLiteral("strokeWidth"), kDefaultStrokeWidth);
}

double PdfAnnotation::fontSize() const
{
    return number(m_data, QStringLiteral("fontSize"), kDefaultFontSize);
}

PdfAnnotation PdfAnnotation::copyWith(std::optional<QJsonObject> data) const
{
    // QJsonObject copies on write, which is the deep copy snapshots need.
    return PdfAnnotation(m_ugid, m_page, m_type, m_color, data ? *data : m_data);
}

PdfAnnotation PdfAnnotation::movedTo(double x, double y) const
{
    // The first insert detaches this copy from m_data, so the original stays where it was. Only
    // the x and y keys are set; a drawing's points are not shifted.
    QJsonObject data = m_data;
    data.insert(QStringLiteral("x"), x);
    data.insert(QStringLiteral("y"), y);
    return copyWith(data);
}

PdfAnnotation PdfAnnotation::withPageNumber(int page) const
{
    PdfAnnotation out = *this;
    out.m_page = page;
    return out;
}

QString generateAnnotationUgid()
{
    QString out;
    out.reserve(40);
    QRandomGenerator *random = QRandomGenerator::system();
    // 20 bytes at two digits each give the 40 characters. The zero padding keeps the length fixed:
    // 10 is written as 0a, not a.
    for (int i = 0; i < 20; ++i)
        out += QStringLiteral("%1").arg(random->bounded(256), 2, 16, QLatin1Char('0'));
    return out;
}

QByteArray encodeAnnotationsUncapped(const QList<PdfAnnotation> &annotations)
{
    // An empty list gives [], which is still a valid document.
    QByteArray out = "[";
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        if (i)
            out += ',';
        out += orderedRecord(annotations[i]);
    }
    out += ']';
    return out;
}

std::optional<QByteArray> encodeAnnotations(const QList<PdfAnnotation> &annotations)
{
    QByteArray bytes = encodeAnnotationsUncapped(annotations);
    // The size is known only after everything is encoded. The limit is inclusive: exactly
    // 1,000,000 bytes are returned, one more gives nullopt.
    if (bytes.size() > PdfAnnotation::kMaxEncodedBytes)
        return std::nullopt;
    return bytes;
}

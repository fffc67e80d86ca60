/*
 * Turns the JSON text of a chart block into labels and numbers to draw, and works out the axis
 * range and label texts for them. read() is the way in: it repairs the text, parses it, checks its
 * shape and hands the "data" object to labelsOf(), datasetsOf() and valuesOf(). The axis and label
 * helpers work on their arguments alone and keep no state. Numbers are formatted in the C locale,
 * whatever the user's regional settings.
 */
#include "features/notebooks/note_chart.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Raw control characters inside JSON strings escaped again, so a chart whose "\n" was made a
// line feed by cleaning still reads; outside strings they are white space and stay.
QByteArray reescaped(const QString &text)
{
    // Two flags follow the scan: inside a string or not, and whether the last character was an
    // unpaired backslash. Without the second, the quote in \" would end the string early.
    QString out;
    out.reserve(text.size());
    bool inString = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == u'\\') {
                escaped = true;
            } else if (c == u'"') {
                inString = false;
            } else if (c == u'\n') {
                out += QLatin1String("\\n");
                // Skips the append below, or the raw line feed would follow its own escape.
                continue;
            } else if (c == u'\r') {
                out += QLatin1String("\\r");
                continue;
            } else if (c == u'\t') {
                out += QLatin1String("\\t");
                continue;
            }
        } else if (c == u'"') {
            inString = true;
        }
        out += c;
    }
    return out.toUtf8();
}

QString textOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // The fewest digits that read back as the same double, so 0.1 gives "0.1".
        return QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

QString oneDecimal(double x)
{
    return QLocale::c().toString(x, 'f', 1);
}

} // namespace

std::optional<NoteChart> NoteChart::read(const QString &content)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reescaped(content.trimmed()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue type = root.value(QLatin1String("type"));
    const QJsonValue data = root.value(QLatin1String("data"));
    // An absent "type" passes and leaves the kind empty; a null or a number there rejects the
    // block.
    if (!(type.isUndefined() || type.isString()) || !data.isObject())
        return std::nullopt;
    NoteChart chart;
    chart.type = type.toString().toLower();
    // Missing labels or datasets do not fail the read: the chart then has empty lists.
    chart.labels = labelsOf(data.toObject());
    for (const QJsonObject &dataset : datasetsOf(data.toObject()))
        chart.datasets.append(valuesOf(dataset));
    return chart;
}

QStringList NoteChart::labelsOf(const QJsonObject &data)
{
    QStringList out;
    for (const QJsonValue &v : data.value(QLatin1String("labels")).toArray())
        out.append(textOf(v));
    return out;
}

QList<QJsonObject> NoteChart::datasetsOf(const QJsonObject &data)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : data.value(QLatin1String("datasets")).toArray()) {
        if (v.isObject())
            out.append(v.toObject());
    }
    return out;
}

QList<double> NoteChart::valuesOf(const QJsonObject &dataset)
{
    // An unreadable item becomes 0 instead of being left out, so later values keep their index:
    // [3, "x", "4.5"] gives 3, 0, 4.5.
    QList<double> out;
    for (const QJsonValue &v : dataset.value(QLatin1String("data")).toArray()) {
        double value = 0;
        if (v.isDouble()) {
            value = v.toDouble();
        } else {
            bool ok = false;
            value = QLocale::c().toDouble(textOf(v).trimmed(), &ok);
            if (!ok)
                value = 0;
        }
        // An infinite or undefined value would take the whole axis with it.
        out.append(std::isfinite(value) ? value : 0);
    }
    return out;
}

double NoteChart::maxY(const QList<double> &values)
{
    // max_element() on an empty list returns end(), which must not be read.
    if (values.isEmpty())
        return 10;
    const double top = *std::max_element(values.begin(), values.end());
    // The largest value 200 gives an axis up to 230. All zeros would otherwise give an axis from 0
    // to 0.
    return top > 0 ? top * 1.15 : 10;
}

double NoteChart::minY(const QList<double> &values)
{
    if (values.isEmpty())
        return 0;
    // Zero stays in range: 5 and 8 give 0, -3 and 8 give -3.
    return std::min(0.0, *std::min_element(values.begin(), values.end()));
}

QString NoteChart::formatNumber(double x)
{
    // The larger unit is tested first, since millions pass the test for K as well: 2500000 gives
    // "2.5M".
    if (x >= 1000000)
        return oneDecimal(x / 1000000) + u'M';
    if (x >= 1000)
        return oneDecimal(x / 1000) + u'K';
    if (x != std::trunc(x))
        return oneDecimal(x);
    return QLocale::c().toString(x, 'f', 0);
}

QString NoteChart::truncateLabel(const QString &label)
{
    if (label.size() <= 8)
        return label;
    return label.left(7) + QChar(0x2026);
}

int NoteChart::labelStep(int labelCount)
{
    // Rounds labelCount / 6 up, so at most 6 labels show: 7 labels give step 2 (positions 0, 2, 4,
    // 6), 13 give step 3 (5 labels).
    return labelCount <= 6 ? 1 : (labelCount + 5) / 6;
}

QStringList NoteChart::thinnedLabels(const QStringList &labels)
{
    const int step = labelStep(int(labels.size()));
    QStringList out;
    // Hidden labels become empty strings, so the list keeps its length and its indexes.
    for (int i = 0; i < labels.size(); ++i)
        out.append(i % step == 0 ? truncateLabel(labels.at(i)) : QString());
    return out;
}

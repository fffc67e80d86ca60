/*
 * Reads the counts in a deck's `sections` object and turns them into slices for two charts. Both
 * charts walk keys() in its fixed order, so slice order does not depend on the JSON. The pie takes
 * counts as plain doubles, while the paper chart passes each one through wholeCount() first. The
 * hit test computes the paper slices afresh and compares the pointer's angle with their ranges, so
 * what is hit follows the same numbers as what paperSlices() returns.
 */
#include "features/decks/level_sections.h"

#include <QtMath>

#include <cmath>

namespace LevelSections {

const QStringList &keys()
{
    static const QStringList k{QStringLiteral("section_one"), QStringLiteral("section_2"), QStringLiteral("section_3"),
                               QStringLiteral("section_4"), QStringLiteral("section_5"), QStringLiteral("section_6")};
    return k;
}

qint64 wholeCount(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Below 9.0e15, just under 2^53, a double holds whole numbers exactly, so the cast loses
        // nothing.
        return std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15 ? qint64(d) : 0;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QList<PieSlice> pieSlices(const QJsonObject &sections)
{
    double total = 0;
    for (const QString &key : keys())
        total += sections.value(key).toDouble(0);
    QList<PieSlice> out;
    for (const QString &key : keys()) {
        const double count = sections.value(key).toDouble(0);
        if (!(count > 0))
            continue;
        PieSlice slice;
        slice.key = key;
        slice.count = count;
        slice.percent = count * 100 / total;
        // With counts 1 and 29 the shares are 3.3 and 96.7: the first gets the badge, the second
        // the label "97%".
        if (slice.percent >= 5)
            slice.label = QString::number(std::round(slice.percent), 'f', 0) + QLatin1Char('%');
        else
            slice.badge = true;
        out.append(slice);
    }
    return out;
}

QString keyByIndex(const QJsonObject &sections, int index)
{
    int seen = 0;
    for (const QString &key : keys()) {
        if (!(sections.value(key).toDouble(0) > 0))
            continue;
        if (seen++ == index)
            return key;
    }
    return QString();
}

QList<PaperSlice> paperSlices(const QJsonObject &sections)
{
    static const QRgb colours[6] = {0xFFE8E8E8, 0xFFDEB887, 0xFFCD853F, 0xFFA0826D, 0xFF8B4513, 0xFF5D3A1A};
    QList<PaperSlice> all;
    qint64 total = 0;
    for (int i = 0; i < keys().size(); ++i) {
        const qint64 count = wholeCount(sections.value(keys()[i]));
        total += std::max<qint64>(0, count);
        // The colour goes by the key's place among the six, so a section keeps its colour when
        // others are empty.
        all.append(PaperSlice{keys()[i], count, QColor::fromRgba(colours[i])});
    }
    QList<PaperSlice> out;
    if (total <= 0)
        return out;
    double start = 0;
    for (PaperSlice slice : all) {
        if (slice.count <= 0)
            continue;
        slice.startDegrees = start;
        // Counts 1, 0 and 3 give sweeps of 90 and 270 degrees, starting at 0 and 90.
        slice.sweepDegrees = double(slice.count) / double(total) * 360.0;
        start += slice.sweepDegrees;
        out.append(slice);
    }
    return out;
}

qint64 paperTotal(const QList<PaperSlice> &slices)
{
    qint64 total = 0;
    for (const PaperSlice &s : slices)
        total += s.count;
    return total;
}

std::optional<PaperSlice> paperSliceAt(const QJsonObject &sections, QPointF p, double size)
{
    const double c = size / 2;
    const double r = size / 2 - 20;
    const double d = std::hypot(p.x() - c, p.y() - c);
    // For a size of 240 the radius is 100, and distances from 40 to 105 answer.
    if (d > r + 5 || d < 0.4 * r)
        return std::nullopt;
    // atan2 counts from 3 o'clock, clockwise because y grows downwards. Adding 90 moves zero to 12
    // o'clock, and 360 keeps the value positive for fmod: straight up is -90, then 360, then 0.
    double theta = qRadiansToDegrees(std::atan2(p.y() - c, p.x() - c)) + 90 + 360;
    theta = std::fmod(theta, 360.0);
    for (const PaperSlice &slice : paperSlices(sections)) {
        if (slice.startDegrees <= theta && theta <= slice.startDegrees + slice.sweepDegrees)
            return slice;
    }
    return std::nullopt;
}

QString percentText(qint64 count, qint64 total)
{
    return total > 0 ? QString::number(double(count) / double(total) * 100.0, 'f', 1) : QStringLiteral("0.0");
}

} // namespace LevelSections

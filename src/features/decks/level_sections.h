#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// A deck's cards by level as its two charts read them from the record's `sections` counts.
namespace LevelSections {

// The six section keys, lowest level first.
const QStringList &keys();

// A whole-number count written in any form the store keeps: 7, 7.0 and "7" are 7; a fraction,
// a text that is not a whole number or anything else is 0.
qint64 wholeCount(const QJsonValue &value);

// One slice of the level pie: only non-empty sections have one, so indices skip the empty.
struct PieSlice {
    QString key;
    double count = 0;
    double percent = 0;
    // "13%"; empty below 5 %, where the badge marks the thin slice instead.
    QString label;
    bool badge = false;
};
QList<PieSlice> pieSlices(const QJsonObject &sections);
// The key of the index-th non-empty section, or "".
QString keyByIndex(const QJsonObject &sections, int index);

// One paper slice: the five level sections and the long-term section, in that order.
struct PaperSlice {
    QString key;
    qint64 count = 0;
    QColor color;
    double startDegrees = 0; // clockwise from 12 o'clock
    double sweepDegrees = 0;
};
QList<PaperSlice> paperSlices(const QJsonObject &sections);
qint64 paperTotal(const QList<PaperSlice> &slices);

// The slice under `p` of a paper chart `size` wide (the ring between the centre disc and the
// cream disc's edge answers; a border belongs to the earlier slice).
std::optional<PaperSlice> paperSliceAt(const QJsonObject &sections, QPointF p, double size);

// The share with one decimal ("50.0").
QString percentText(qint64 count, qint64 total);

} // namespace LevelSections

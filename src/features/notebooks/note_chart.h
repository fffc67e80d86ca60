#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A chart block's JSON, in the manner of a Chart.js configuration: a kind, category labels
// and datasets of numbers. Everything else in it (colours, options, dataset names) is ignored.
struct NoteChart {
    QString type; // lower-cased; empty when none was given
    QStringList labels;
    QList<QList<double>> datasets;

    // None when the block shows nothing: not a JSON object, a "type" that is not text, or a
    // "data" that is missing or not an object. Line feeds inside its strings are read as "\n"
    // (cleaning a section turns that escape into a raw line feed).
    static std::optional<NoteChart> read(const QString &content);

    // Each item's text form, a null one as "null"; empty when the member is no list.
    static QStringList labelsOf(const QJsonObject &data);
    // The items that are objects.
    static QList<QJsonObject> datasetsOf(const QJsonObject &data);
    // Numbers as they are, any other item's text read as a decimal number, else 0.
    static QList<double> valuesOf(const QJsonObject &dataset);

    // The value axis of a bar chart: up to 1.15 times the largest value, 10 when no value is
    // above 0; down to 0, or to the smallest value when one is below it.
    static double maxY(const QList<double> &values);
    static double minY(const QList<double> &values);
    // 1.5K, 2.0M, 12.5, 12; negative values never take K or M.
    static QString formatNumber(double x);
    // At most 8 characters whole, else the first 7 and "…".
    static QString truncateLabel(const QString &label);
    // A line chart's labels shown at every k-th position: all of up to 6, else about 6.
    static int labelStep(int labelCount);
    // The labels a line chart shows: the others left empty.
    static QStringList thinnedLabels(const QStringList &labels);
};

#pragma once

#include "widgets/common/charts/chart_palette.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// A chart's key: a dot in each series' colour with its name, centred, in reading order; or, as
// a column, a rounded square and a name on each row, the rows centred upright and each name cut
// with an ellipsis at the legend's width.
class ChartLegend : public QWidget
{
    Q_OBJECT
public:
    struct Entry {
        QColor color;
        QString label;
    };

    explicit ChartLegend(QWidget *parent = nullptr);

    void setEntries(QList<Entry> entries);
    const QList<Entry> &entries() const { return m_entries; }
    // A fixed palette instead of the look's.
    void setChartPalette(std::optional<ChartPalette> palette);
    void setColumn(bool column);
    bool isColumn() const { return m_column; }
    // The text a row shows at the legend's present width.
    QString shownLabel(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Entry> m_entries;
    std::optional<ChartPalette> m_palette;
    bool m_column = false;
};

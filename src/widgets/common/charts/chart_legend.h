#pragma once

#include "widgets/common/charts/chart_palette.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// A chart's key: a dot in each series' colour with its name, centred, in reading order.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Entry> m_entries;
    std::optional<ChartPalette> m_palette;
};

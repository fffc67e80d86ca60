#pragma once

#include "widgets/common/charts/chart_palette.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QFont>
#include <QWidget>

#include <optional>

// A chart's key: a dot in each series' colour with its name, centred, in reading order. As
// pills, each entry stands in a tint of its colour with its value in bold after the name, and
// the entries wrap over as many rows as the width needs. As a column, a rounded square and a
// name on each row, the rows centred upright and each name cut with an ellipsis at the width.
class ChartLegend : public QWidget
{
    Q_OBJECT
public:
    struct Entry {
        QColor color;
        QString label;
        QString value; // bold after the label; none for a plain key
    };
    enum class Style { dots, pills };

    explicit ChartLegend(QWidget *parent = nullptr);

    void setEntries(QList<Entry> entries);
    const QList<Entry> &entries() const { return m_entries; }
    void setStyle(Style style);
    // A fixed palette instead of the look's.
    void setChartPalette(std::optional<ChartPalette> palette);
    void setColumn(bool column);
    bool isColumn() const { return m_column; }
    // The text a row shows at the legend's present width.
    QString shownLabel(int index) const;

    // Where each entry stands at `width`, in the entries' order.
    QList<QRectF> entryRects(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style == Style::pills; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // `textWidths` gets the label's width and the value's.
    QSizeF entrySize(const Entry &entry, QSizeF *textWidths) const;
    // Each entry's size, measured once per entries, style and font: a layout asks the height for
    // many widths, and each measure shapes every label.
    const QList<QSizeF> &entrySizes() const;
    // Each entry's label width and value width, measured with its size.
    const QList<QSizeF> &textWidths() const;

    QList<Entry> m_entries;
    Style m_style = Style::dots;
    std::optional<ChartPalette> m_palette;
    bool m_column = false;
    mutable QList<QSizeF> m_sizes;
    mutable QList<QSizeF> m_textWidths;
    mutable QFont m_sizesFont;
};

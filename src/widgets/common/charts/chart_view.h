#pragma once

#include "widgets/common/charts/chart_palette.h"

#include <QFont>
#include <QWidget>

#include <optional>

class AnimationController;
class QPainter;

// What every chart's painting is given besides its data: the palette, the reading direction,
// the label font and the item under the pointer (-1 for none).
struct ChartPaint {
    ChartPalette palette = ChartPalette::dark();
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QFont font;
    int hovered = -1;
    // How far a change of data has come, 0 to 1: values are drawn between the old and the new.
    double progress = 1;
};

// The widget side the charts share: the look's palette (followed on every change of look unless
// one is set), the widget's reading direction, the change animation (150 ms, linear, by
// default; it holds still while the chart is hidden) and the item under the pointer. A chart
// paints through its own static paint function, which painters without a widget call too.
class ChartView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kChangeMs = 150;

    explicit ChartView(QWidget *parent = nullptr);

    // A fixed palette instead of the look's; none follows the look again.
    void setChartPalette(std::optional<ChartPalette> palette);
    ChartPalette chartPalette() const;
    void setLabelFont(const QFont &font);
    // 0 draws each change at once.
    void setChangeDuration(int ms);
    // Whether the pointer picks items (and the charts that show one on hover show it).
    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }

    int hoveredIndex() const { return m_hovered; }
    // Picks the item under a point, as the pointer would.
    void hoverAt(const QPointF &point);

Q_SIGNALS:
    void hoveredChanged(int index);

protected:
    // What lies under a point of the widget; -1 for nothing.
    virtual int indexAt(const QPointF &point) const;
    // How far the change in flight has come (1 when none runs): a subclass takes the values
    // it draws now as the start of its next change before it calls dataChanged.
    double changeProgress() const;
    // The subclass's data changed: the change is animated from what was shown.
    void dataChanged();
    ChartPaint paintContext() const;

    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHovered(int index);

    std::optional<ChartPalette> m_palette;
    std::optional<QFont> m_font;
    AnimationController *m_change;
    bool m_interactive = true;
    int m_hovered = -1;
};

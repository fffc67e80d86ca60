/*
 * Holds the state that chart widgets share and repaints when it changes. New data runs through
 * dataChanged, which restarts the progress value; each step of it asks for a repaint, and the
 * subclass paints with what paintContext gathers at that moment. Pointer moves go through hoverAt
 * to the subclass's indexAt, and setHovered stores the result.
 */
#include "widgets/common/charts/chart_view.h"

#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "widgets/common/theme_look.h"

#include <QEvent>
#include <QMouseEvent>

ChartView::ChartView(QWidget *parent)
    : QWidget(parent)
    , m_change(new AnimationController(this, kChangeMs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // Progress rests at 1, so a chart that has had no change yet counts as settled.
    m_change->setValue(1);
    connect(m_change, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    Appearance::follow(this, [this] { update(); });
}

void ChartView::setChartPalette(std::optional<ChartPalette> palette)
{
    m_palette = std::move(palette);
    update();
}

ChartPalette ChartView::chartPalette() const
{
    return m_palette.value_or(ChartPalette::of(ThemeLooks::papercraft()));
}

void ChartView::setLabelFont(const QFont &font)
{
    m_font = font;
    update();
}

void ChartView::setChangeDuration(int ms)
{
    m_change->setDuration(ms);
}

void ChartView::setInteractive(bool interactive)
{
    // Turning this off also drops the present pick, so no marker stays behind on the chart.
    m_interactive = interactive;
    setMouseTracking(interactive);
    if (!interactive)
        setHovered(-1);
}

void ChartView::hoverAt(const QPointF &point)
{
    setHovered(m_interactive ? indexAt(point) : -1);
}

int ChartView::indexAt(const QPointF &) const
{
    return -1;
}

double ChartView::changeProgress() const
{
    return m_change->value();
}

void ChartView::dataChanged()
{
    // Without a duration the value goes straight to its end, and the new data shows in full at the
    // next paint.
    if (m_change->duration() <= 0) {
        m_change->setValue(1);
    } else {
        m_change->setValue(0);
        m_change->forward();
    }
    update();
}

ChartPaint ChartView::paintContext() const
{
    ChartPaint c;
    c.palette = chartPalette();
    c.direction = layoutDirection();
    c.font = m_font.value_or(ThemeLooks::font(10));
    c.hovered = m_hovered;
    c.progress = m_change->value();
    return c;
}

void ChartView::mouseMoveEvent(QMouseEvent *event)
{
    hoverAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void ChartView::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void ChartView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void ChartView::setHovered(int index)
{
    // Moves within one item stop here, so they cause neither a repaint nor a signal.
    if (index == m_hovered)
        return;
    // Stored before the signal, so a slot that reads hoveredIndex gets the new item.
    m_hovered = index;
    update();
    Q_EMIT hoveredChanged(index);
}

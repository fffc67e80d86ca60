/*
 * Plays a feature module whose waves turn into a pie chart before labelled tags fly out around it.
 * The constructor lays down the whole script as a chain in which each finished controller starts
 * the next, so begin() only has to start the first. Ticks decide which area is repainted, and the
 * painting code works out positions from the controllers' current values. Chart and tags share a
 * 300 x 160 box in unscaled units, which boxOrigin() places in the widget, while m_chart holds the
 * chart between paints.
 */
#include "widgets/login/learning_analytics_animation.h"

#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "widgets/login/animated_painters.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QtMath>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// An empty `secondIcon` means a chip with one icon. `target` is the offset from the box's centre
// in unscaled units, written for left-to-right layouts.
struct Tag {
    QString icon;
    QString secondIcon;
    QColor color;
    QPointF target;
};

// The order is shared with the labels passed to setTexts() and sets which tag leaves first. The
// loop in paintEvent() counts on four entries.
const Tag kTags[] = {
    {QStringLiteral("round/nightlight_round"), QStringLiteral("round/wb_sunny"), QColor(0xFF9F7DFF), {-100, -50}},
    {QStringLiteral("round/image"), {}, QColor(0xFF00BCD4), {100, -50}},
    {QStringLiteral("round/format_bold"), {}, QColor(0xFFFF9800), {-100, 60}},
    {QStringLiteral("round/school"), {}, QColor(0xFFE91E63), {100, 60}},
};

// Replaces the colour's alpha rather than multiplying it.
QColor at(QColor c, double opacity)
{
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

} // namespace

LearningAnalyticsAnimation::LearningAnalyticsAnimation(int startDelayMs, QString fontFamily, double scale, QWidget *parent)
    : IntroModule(startDelayMs, std::move(fontFamily), scale, parent)
    , m_frame{{}, QStringLiteral("round/auto_awesome"), {}, 4, 20}
    , m_chart(30 * scale)
{
    make(QStringLiteral("fadeIn"), 500, QEasingCurve::OutQuad);
    make(QStringLiteral("title"), 700, QEasingCurve::OutCubic);
    make(QStringLiteral("wave"), 2000);
    make(QStringLiteral("morph"), 1200, QEasingCurve::InOutCubic);
    make(QStringLiteral("rotate"), 8000);
    make(QStringLiteral("tags"), 800, QEasingCurve::OutCubic);
    make(QStringLiteral("float"), 2500);
    // The fade repaints the whole module and the title its header; the chart is drawn again only
    // when it moves, and the tags repaint where they fly.
    repaintFrameOnTicks(&m_frame);
    onTicks({QStringLiteral("wave"), QStringLiteral("morph"), QStringLiteral("rotate")}, [this] { onChartTick(); });
    onTicks({QStringLiteral("tags"), QStringLiteral("float")}, [this] { update(tagsArea()); });
    whenDone(QStringLiteral("fadeIn"), [this] { start(QStringLiteral("title")); });
    whenDone(QStringLiteral("title"), [this] {
        loop(QStringLiteral("wave"));
        // The wave plays alone for 1500 ms and keeps moving beneath the morph until that
        // completes.
        after(1500, [this] { start(QStringLiteral("morph")); });
    });
    whenDone(QStringLiteral("morph"), [this] {
        AnimationController *wave = controller(QStringLiteral("wave"));
        // The wave has merged into the pie by now; left running, it would keep calling
        // onChartTick() for nothing but its own value.
        wave->stop();
        loop(QStringLiteral("rotate"));
        after(300, [this] { start(QStringLiteral("tags")); });
    });
    whenDone(QStringLiteral("tags"), [this] { loop(QStringLiteral("float"), true); });
}

void LearningAnalyticsAnimation::begin()
{
    start(QStringLiteral("fadeIn"));
}

void LearningAnalyticsAnimation::setTexts(const QString &title, const QString &subtitle, const QStringList &tags)
{
    m_frame.title = title;
    m_frame.subtitle = subtitle;
    m_tags = tags;
    update();
}

QSize LearningAnalyticsAnimation::sizeHint() const
{
    // At scale 1 the header takes 61.6, so the hint is 420 x 222.
    const double s = m_scale;
    // The tags fly out past the 300-wide chart; the module leaves room for them.
    return QSize(qRound(420 * s), qRound(m_frame.headerHeight(s) + 160 * s));
}

double LearningAnalyticsAnimation::tagProgress(int index) const
{
    // Each tag's window opens 0.2 after the one before and is 0.6 long: with the eased value at
    // 0.5, tag 0 is at 0.83 and tag 1 at 0.5.
    return qBound(0.0, (animated(QStringLiteral("tags")) - 0.2 * index) / 0.6, 1.0);
}

QRectF LearningAnalyticsAnimation::tagRect(int index) const
{
    const double t = tagProgress(index);
    QPointF floatOffset;
    // Drifting waits until the flight is over. The tag then follows an ellipse 2 to the sides and
    // 4 up and down, with neighbours about a third of a turn apart so that they do not move in
    // step.
    if (t >= 1) {
        const double a = 2 * std::numbers::pi * (0.33 * index + controller(QStringLiteral("float"))->value());
        floatOffset = QPointF(2 * std::cos(a), 4 * std::sin(a));
    }
    // A right-to-left language reads the tags from the top right.
    const QPointF target(layoutDirection() == Qt::RightToLeft ? -kTags[index].target.x() : kTags[index].target.x(),
                         kTags[index].target.y());
    // (150, 80) is the box's centre, and 40 and 15 are half the slot. Before any drift, tag 0 at
    // full progress starts at x = 150 - 100 - 40 = 10 and y = 80 - 50 - 15 = 15.
    return QRectF(150 + target.x() * t + floatOffset.x() - 40, 80 + target.y() * t + floatOffset.y() - 15, 80, 30);
}

void LearningAnalyticsAnimation::paintTag(QPainter &p, int index, const QPointF &boxOrigin) const
{
    const double t = tagProgress(index);
    if (t <= 0)
        return;
    const double s = m_scale;
    const Tag &tag = kTags[index];
    const QFont label = font(11 * s, 500, 0);
    const QFontMetricsF metrics(label);
    // A missing label reads as an empty string, so the chip is still drawn with its icon alone.
    const QString text = m_tags.value(index);
    const bool two = !tag.secondIcon.isEmpty();
    const double icons = two ? (14 + 2 + 14) * s : 16 * s;
    // The width follows the label and is not held to the slot's 80: one icon and a 60-wide text
    // make 10 + 16 + 6 + 60 + 10 = 102 at scale 1.
    const QSizeF chip(10 * s + icons + 6 * s + metrics.horizontalAdvance(text) + 10 * s, 6 * s + qMax(16 * s, metrics.height()) + 6 * s);
    // The chip is placed by its top-left corner as an 80 x 30 box would be, and grows about its centre.
    const QRectF slot = tagRect(index);
    // The slot is in unscaled units and is multiplied here, whereas the chip's own measures
    // already include the scale.
    const QPointF centre = boxOrigin + QPointF(slot.center().x() * s, slot.center().y() * s);
    p.save();
    p.setOpacity(p.opacity() * t);
    p.translate(centre);
    // The chip starts at half size, so a progress of 0.5 draws it at 0.75.
    p.scale(0.5 + 0.5 * t, 0.5 + 0.5 * t);
    const QRectF body(-chip.width() / 2, -chip.height() / 2, chip.width(), chip.height());
    // Capping the radius at half the height turns a low chip into a pill.
    const double radius = qMin(20 * s, body.height() / 2);
    PaintEffects::paintShadow(p, body, radius, BoxShadow{at(tag.color, 0.2), QPointF(0, 2 * s), 8 * s, 0});
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, at(tag.color, 0.15));
    p.setPen(QPen(at(tag.color, 0.4), 1));
    p.drawPath(shape);
    // Icons first in the reading direction, then the label.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double iconsLeft = rtl ? body.right() - 10 * s - icons : body.left() + 10 * s;
    if (two) {
        // The step of 16 is one 14-wide icon plus the gap of 2. Right to left the pair swaps, so
        // the first icon is still read first.
        const double first = rtl ? iconsLeft + 16 * s : iconsLeft;
        const double second = rtl ? iconsLeft : iconsLeft + 16 * s;
        Icons::paint(p, QRectF(first, -7 * s, 14 * s, 14 * s), tag.icon, tag.color);
        Icons::paint(p, QRectF(second, -7 * s, 14 * s, 14 * s), tag.secondIcon, at(tag.color, 0.7));
    } else {
        Icons::paint(p, QRectF(iconsLeft, -8 * s, 16 * s, 16 * s), tag.icon, tag.color);
    }
    // The label gets what is left between the icons and the padding on the far side.
    const double textLeft = rtl ? body.left() + 10 * s : iconsLeft + icons + 6 * s;
    const double textRight = rtl ? iconsLeft - 6 * s : body.right() - 10 * s;
    p.setFont(label);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(QRectF(textLeft, body.top(), textRight - textLeft, body.height()),
               Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip, text);
    p.restore();
}

QPointF LearningAnalyticsAnimation::boxOrigin() const
{
    return QPointF((width() - 300 * m_scale) / 2, m_frame.headerHeight(m_scale));
}

WaveToPiePainter LearningAnalyticsAnimation::chartPainter() const
{
    // Only the morph is read through its curve; wave and rotation were made linear, so their raw
    // values serve.
    return WaveToPiePainter(controller(QStringLiteral("wave"))->value(), animated(QStringLiteral("morph")),
                            controller(QStringLiteral("rotate"))->value(), m_scale);
}

void LearningAnalyticsAnimation::onChartTick()
{
    m_chart.setMargin(30 * m_scale);
    // The offset of 30 has to match the one in paintEvent(), or the wrong strip is refreshed.
    // toAlignedRect() rounds outwards, so partly covered edge pixels are included.
    if (m_chart.setPainter(chartPainter(), QSizeF(300 * m_scale, 100 * m_scale)))
        update(m_chart.bounds().translated(boxOrigin() + QPointF(0, 30 * m_scale)).toAlignedRect() & rect());
}

QRect LearningAnalyticsAnimation::tagsArea() const
{
    // The tags fly from the box's centre about 100 out each way, and a chip with its label and
    // shadow reaches past its 80 x 30 slot: all of the content, and a little above it.
    return contentArea(m_frame).adjusted(0, -qCeil(10 * m_scale), 0, 0) & rect();
}

void LearningAnalyticsAnimation::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    paintFeatureFrame(p, m_frame, event->region());
    const double s = m_scale;
    const QPointF box = boxOrigin();
    // The 300 x 100 chart is centred in the 300 x 160 box.
    p.save();
    p.translate(box + QPointF(0, 30 * s));
    // Set again here because a paint can come without a chart tick before it, as with the first
    // fade or after a change of scale.
    m_chart.setMargin(30 * s);
    m_chart.setPainter(chartPainter(), QSizeF(300 * s, 100 * s));
    m_chart.paint(p);
    p.restore();
    // The tags come after the chart so that they pass over it as they fly out.
    for (int i = 0; i < 4; ++i)
        paintTag(p, i, box);
}

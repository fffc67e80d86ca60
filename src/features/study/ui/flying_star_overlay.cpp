/*
 * Draws rounded stars that fly across a wrapped child widget. showStar records each star in a list
 * and creates a FlyingStarWidget of the overlay's own size, which starts its animation at once and
 * asks StarPath for its place, turn, scale and opacity at every repaint. When the animation
 * finishes, its callback returns to the overlay, which drops the record and the widget with the
 * same id.
 */
#include "features/study/ui/flying_star_overlay.h"

#include "features/study/star_path.h"
#include "toolkit/paint_effects.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {


QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

} // namespace

RoundedStarPainter::RoundedStarPainter(QList<QColor> colors)
    : m_colors(std::move(colors))
{
}

QList<QColor> RoundedStarPainter::colorsFor(bool isKnow)
{
    if (isKnow)
        return {QColor(0xFF00E676), QColor(0xFF00C853), QColor(0xFF1DE9B6), QColor(0xFF69F0AE)};
    return {QColor(0xFFFF5722), QColor(0xFFFF9800), QColor(0xFFFF6D00), QColor(0xFFFFAB40)};
}

// Ten corners, 36 degrees apart from the top, alternate between the full radius and 0.55 of it: 15
// and 8.25 for a width of 30. Corners serve as control points of curves that end halfway to the
// next corner, which rounds them. The radius comes from the width alone, so the box should be
// square.
QPainterPath RoundedStarPainter::outline(QSizeF size)
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r = size.width() / 2;
    QPointF points[10];
    for (int i = 0; i < 10; ++i) {
        const double angle = (i * 36 - 90) * std::numbers::pi / 180;
        const double d = i % 2 == 0 ? r : 0.55 * r;
        points[i] = c + QPointF(std::cos(angle) * d, std::sin(angle) * d);
    }
    QPainterPath path(points[0]);
    for (int i = 0; i < 10; ++i) {
        const QPointF control = points[(i + 1) % 10];
        const QPointF end = (points[(i + 1) % 10] + points[(i + 2) % 10]) / 2;
        path.quadTo(control, end);
    }
    path.closeSubpath();
    return path;
}

void RoundedStarPainter::paint(QPainter &painter, QSizeF size) const
{
    const QPointF c(size.width() / 2, size.height() / 2);
    const double r = size.width() / 2;
    const QPainterPath path = outline(size);
    QRadialGradient fill(c, r);
    fill.setColorAt(0, alpha(Qt::white, 0.9));
    // value() gives an invalid colour for a missing entry where indexing would be out of range.
    fill.setColorAt(0.3, m_colors.value(0));
    fill.setColorAt(0.6, m_colors.value(1));
    fill.setColorAt(1, m_colors.value(2));
    painter.fillPath(path, fill);
    painter.strokePath(path, QPen(alpha(Qt::white, 0.7), 1.5));
    // A soft highlight up and to the left of the centre.
    QRadialGradient glint(c - QPointF(3, 3), 8);
    glint.setColorAt(0, alpha(Qt::white, 0.8));
    glint.setColorAt(0.5, alpha(Qt::white, 0.4));
    glint.setColorAt(1, alpha(Qt::white, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glint);
    painter.drawEllipse(c - QPointF(3, 3), 8, 8);
}

FlyingStarWidget::FlyingStarWidget(bool isKnow, std::function<void()> onComplete, QPointF startPosition, QWidget *parent)
    : QWidget(parent)
    , m_isKnow(isKnow)
    , m_onComplete(std::move(onComplete))
    , m_start(startPosition)
    , m_controller(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("flyingStar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setDuration(StarPath::kDurationMs);
    // The signal carries a value, so the overload of update() without arguments has to be picked
    // explicitly.
    connect(m_controller, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_controller, &QVariantAnimation::finished, this, [this] {
        if (m_onComplete)
            m_onComplete();
    });
    // The flight begins on construction, not on the first paint, so the widget should be shown
    // right away.
    m_controller->start();
}

double FlyingStarWidget::progress() const
{
    return m_controller->currentValue().toDouble();
}

void FlyingStarWidget::paintEvent(QPaintEvent *)
{
    const StarPath::Frame f = StarPath::at(m_isKnow, m_start, progress());
    if (f.opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(f.opacity);
    // The origin moves to the star's centre before turning and scaling, so both happen about that
    // centre. StarPath gives radians, while QPainter::rotate takes degrees.
    p.translate(f.centre);
    p.rotate(f.rotation * 180 / std::numbers::pi);
    p.scale(f.scale, f.scale);
    const QColor first = RoundedStarPainter::colorsFor(m_isKnow).value(0);
    PaintEffects::paintShadow(p, QRectF(-15, -15, 30, 30), 15, BoxShadow{alpha(first, 0.6), QPointF(), 12, 3});
    // Puts the middle of a 30 pixel box on the pivot; the shadow above uses the same numbers, so
    // both depend on the star's size.
    p.translate(-15, -15);
    RoundedStarPainter(RoundedStarPainter::colorsFor(m_isKnow)).paint(p, QSizeF(StarPath::kSize, StarPath::kSize));
}

FlyingStarOverlay::FlyingStarOverlay(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("flyingStarOverlay"));
    // The overlay becomes the child's parent and so deletes it; the QPointer covers a child that
    // is deleted earlier by someone else.
    if (m_child)
        m_child->setParent(this);
}

void FlyingStarOverlay::resizeEvent(QResizeEvent *)
{
    if (m_child)
        m_child->setGeometry(rect());
    // Stars cover the whole overlay, so their coordinates equal the overlay's. Only direct
    // children are resized, which leaves alone any stars nested inside the child.
    for (QWidget *star : findChildren<FlyingStarWidget *>(Qt::FindDirectChildrenOnly))
        star->setGeometry(rect());
}

void FlyingStarOverlay::showStar(bool isKnow, QPointF position)
{
    // Before the overlay has been sized or shown, mapping from the screen has no meaningful
    // result, so the position is then taken as already local.
    const bool laidOut = testAttribute(Qt::WA_Resized) || isVisible();
    const QPointF local = laidOut ? QPointF(mapFromGlobal(position.toPoint())) : position;
    const int id = m_nextId++;
    m_stars.append({id, isKnow, local});
    auto *star = new FlyingStarWidget(isKnow, [this, id] { _removeStar(id); }, local, this);
    star->setProperty("starId", id);
    star->setGeometry(rect());
    // A widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    star->show();
    star->raise();
}

// Runs inside the finished signal of the very star it removes, so the widget is released with
// deleteLater; deleting it here would destroy the sender while it is still emitting.
void FlyingStarOverlay::_removeStar(int id)
{
    m_stars.erase(std::remove_if(m_stars.begin(), m_stars.end(), [id](const StarData &s) { return s.id == id; }), m_stars.end());
    for (QWidget *star : findChildren<FlyingStarWidget *>(Qt::FindDirectChildrenOnly))
        if (star->property("starId").toInt() == id)
            star->deleteLater();
}

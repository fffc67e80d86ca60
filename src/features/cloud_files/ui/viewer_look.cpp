/*
 * Builds the colours, fonts and small widgets that a preview dialog shares, and paints a loading
 * ring. A ViewerLook is a plain value: of() fills it once for a theme, and the factory methods
 * then read its colours to style each widget they make, handing it to the given parent. Nothing
 * made this way follows a later theme change, because the colours are written into style sheets
 * and pixmaps. The ring keeps its own animation, which runs between its show and hide events.
 */
#include "features/cloud_files/ui/viewer_look.h"

#include "features/cloud_files/ui/drive_palette.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/icon_text_button.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

// Sets the four theme-dependent fields only; accent and accentEnd keep their member defaults, so
// both themes share one gradient.
ViewerLook ViewerLook::of(bool isPapercraft)
{
    ViewerLook l;
    l.papercraft = isPapercraft;
    l.panel = isPapercraft ? QColor(0xFFFAF6F0) : QColor(0xFF1B2838);
    l.ink = isPapercraft ? QColor(0xFF5D4E37) : QColor(Qt::white);
    l.textBox = isPapercraft ? QColor(0xFFEDE8E0) : Colors::withOpacity(QColor(Qt::white), 0.04);
    return l;
}

QFont ViewerLook::font(qreal pixelSize, int weight) const
{
    return DrivePalette::of(papercraft).font(pixelSize, weight);
}

QColor ViewerLook::muted() const
{
    return Colors::withOpacity(ink, 0.6);
}

QPushButton *ViewerLook::filledButton(const QString &text, const QString &iconName, QWidget *parent) const
{
    auto *b = new IconTextButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(font(15, QFont::DemiBold));
    b->setMinimumHeight(44);
    // An empty name leaves the button with text alone.
    if (!iconName.isEmpty()) {
        b->setIcon(QIcon(Icons::pixmap(iconName, QSizeF(20, 20), Qt::white, 2.0)));
        b->setIconSize(QSize(20, 20));
    }
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 12px; padding: 0 22px; min-height: 44px;"
                                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }"
                                    " QPushButton:disabled { color: rgba(255,255,255,0.7); }")
                         .arg(accent.name(), accentEnd.name()));
    return b;
}

QPushButton *ViewerLook::iconButton(const QString &iconName, const QString &tooltip, QWidget *parent) const
{
    auto *b = new QPushButton(parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setIcon(QIcon(Icons::pixmap(iconName, QSizeF(22, 22), Colors::withOpacity(ink, 0.8), 2.0)));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(36, 36);
    // Padding and height set here: the theme's button rule would otherwise grow it past its fixed
    // size at polish and move its icon off the line it stands on.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 18px; background: transparent; padding: 0;"
                                    " min-height: 0; }"
                                    " QPushButton:hover { background: %1; }")
                         .arg(DrivePalette::css(Colors::withOpacity(ink, 0.08))));
    return b;
}

QLabel *ViewerLook::label(const QString &text, qreal pixelSize, int weight, QWidget *parent) const
{
    auto *l = new QLabel(text, parent);
    // Plain text keeps a string that contains markup, such as a file name, from being rendered as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(pixelSize, weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(DrivePalette::css(ink)));
    return l;
}

QLabel *ViewerLook::icon(const QString &iconName, int size, const QColor &color, QWidget *parent) const
{
    auto *l = new QLabel(parent);
    l->setPixmap(Icons::pixmap(iconName, QSizeF(size, size), color, 2.0));
    l->setFixedSize(size, size);
    l->setScaledContents(true);
    return l;
}

LoadRing::LoadRing(QColor color, int diameter, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    // Clicks pass through the ring to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(900);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_turn = v.toDouble();
        update();
    });
}

// Stores the share unclamped, so value() returns exactly what was set; the limit to 1 is applied
// while painting.
void LoadRing::setValue(double value)
{
    m_value = value;
    update();
}

void LoadRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 3;
    // A pen is centred on its path, so half the 3 px stroke falls outside the arc's rectangle; the
    // inset keeps it from being cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QPen pen(m_color, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    if (m_value >= 0) {
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This starts
        // at the top and the negative span runs clockwise: 0.25 gives -1440, a quarter ring.
        p.drawArc(r, 90 * 16, -int(std::clamp(m_value, 0.0, 1.0) * 360 * 16));
        return;
    }
    // A fixed 270 degree arc whose start moves clockwise with m_turn: at 0.25 it begins at -1440,
    // which is six o'clock.
    p.drawArc(r, int(-m_turn * 360 * 16), 270 * 16);
}

void LoadRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation->start();
}

void LoadRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The loop never ends by itself, so without this a hidden ring would keep its timer running.
    m_animation->stop();
}

/*
 * Draws three small widgets by hand: a storage bar with its amounts, an upload card and a floating
 * button. The first two take their data through a setter that stores it and asks for a repaint,
 * and both hand their share to one bar routine. The button repaints on the steps of a press
 * animation that its mouse handlers start. The reading direction is looked up while painting, not
 * stored.
 */
#include "features/cloud_files/ui/cloud_tab_pieces.h"

#include "features/cloud_files/cloud_tile_rules.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "utils/byte_size_text.h"
#include "utils/colors.h"
#include "widgets/common/arc_spinner.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
const QColor kAccent(0xFF818CF8);

// Filled from the reading start: the right edge in right to left.
void paintBar(QPainter &p, const QRectF &r, double share, QColor color, QColor track, Qt::LayoutDirection direction)
{
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, 3, 3);
    // A share outside 0 to 1 cannot leave the track: 1.3 fills it and a negative one leaves it
    // empty.
    const double w = r.width() * std::clamp(share, 0.0, 1.0);
    if (w > 0) {
        p.setBrush(color);
        // Two corner radii of 3 need 6 pixels, so 1 % of a 200-pixel track is drawn 6 wide instead
        // of 2.
        const double filled = std::max(w, 6.0);
        const double left = direction == Qt::RightToLeft ? r.right() - filled : r.left();
        p.drawRoundedRect(QRectF(left, r.top(), filled, r.height()), 3, 3);
    }
}
} // namespace

StorageMeter::StorageMeter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storageMeter"));
    // Holds the bar at 2 to 8 and the text row at 10 to 28, as paintEvent places them.
    setFixedHeight(28);
}

// Builds the text once here, so text() and the painting show the same string until the next call.
void StorageMeter::setInfo(const StorageInfo &info, bool isPapercraft)
{
    m_info = info;
    m_papercraft = isPapercraft;
    m_text = localDigits(ByteSizeText::of(info.usedBytes) + QStringLiteral(" / ") + ByteSizeText::of(info.limitBytes));
    update();
}

void StorageMeter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DrivePalette palette = DrivePalette::of(m_papercraft);
    // A percentage up to 100 picks the colour, while paintBar wants a share up to 1: 45 goes in as
    // 0.45.
    const double percent = CloudTileRules::usedPercent(m_info);
    paintBar(p, QRectF(0, 2, width(), 6), percent / 100.0, CloudTileRules::meterColor(percent), Colors::withOpacity(palette.ink, 0.12),
             layoutDirection());
    p.setFont(palette.font(11, QFont::Normal));
    p.setPen(palette.muted);
    // The amounts sit on the reading side yet read left to right, like the bar.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading) | Qt::AlignVCenter);
    // The side was already resolved from the widget's direction, so forcing the text direction
    // here keeps used before limit without moving the text to the left.
    option.setTextDirection(Qt::LeftToRight);
    p.drawText(QRectF(0, 10, width(), 18), m_text, option);
}

void StorageMeter::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The bar's start and the text's side both follow the direction, so the old picture no longer
    // holds.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}

UploadProgressCard::UploadProgressCard(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new ArcSpinner(kAccent, 18, 2, 1, this))
{
    setObjectName(QStringLiteral("uploadProgress"));
    setFixedHeight(58);
    // Lets what lies behind show through outside the card's rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
}

// The fraction runs from 0 to 1 and is stored as given; paintBar limits it when the bar is drawn.
void UploadProgressCard::setProgress(double fraction, bool isPapercraft, const QString &label)
{
    m_fraction = fraction;
    m_papercraft = isPapercraft;
    m_label = label;
    update();
}

QString UploadProgressCard::percentText() const
{
    return localDigits(QString::number(CloudTileRules::progressPercent(m_fraction)) + u'%');
}

void UploadProgressCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DrivePalette palette = DrivePalette::of(m_papercraft);
    QPainterPath card;
    // The half-pixel inset centres the 1-pixel border inside the widget, so its outer half is not
    // clipped.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(card, m_papercraft ? QColor(0xFFFAF6F0) : QColor(0xF01B2838));
    p.setPen(QPen(Colors::withOpacity(kAccent, 0.35), 1));
    p.drawPath(card);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The spinner is a child widget, so it is moved rather than painted. Its side depends on the
    // current width and direction: at width 320 it stands at 14, or at 320 - 14 - 18 = 288 in
    // right to left.
    m_spinner->move(rtl ? width() - 14 - 18 : 14, 12);
    p.setFont(palette.font(13, QFont::DemiBold));
    p.setPen(palette.ink);
    const QRectF line(14 + 26, 9, width() - 28 - 26, 24);
    p.drawText(line, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), m_label);
    p.setPen(kAccent);
    p.drawText(QRectF(14, 9, width() - 28, 24), Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), percentText());
    paintBar(p, QRectF(14, 40, width() - 28, 6), m_fraction, kAccent, Colors::withOpacity(palette.ink, 0.12),
             layoutDirection());
}

GlassFab::GlassFab(const QString &icon, int size, bool primary, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_size(size)
    , m_primary(primary)
    , m_press(new AnimationController(this, 120))
{
    // Room around the button for its glow.
    setFixedSize(size + 2 * kGlow, size + 2 * kGlow);
    setCursor(Qt::PointingHandCursor);
    connect(m_press, &AnimationController::valueChanged, this, [this] { update(); });
}

// QAbstractButton asks this for presses and releases, so the glow margin does not click. The area
// is the full square, even while the button is drawn smaller.
bool GlassFab::hitButton(const QPoint &pos) const
{
    return rect().adjusted(kGlow, kGlow, -kGlow, -kGlow).contains(pos);
}

void GlassFab::mousePressEvent(QMouseEvent *event)
{
    m_press->animateTo(1.0, 120, QEasingCurve::InOutCubic);
    QAbstractButton::mousePressEvent(event);
}

void GlassFab::mouseReleaseEvent(QMouseEvent *event)
{
    m_press->animateTo(0.0, 120, QEasingCurve::InOutCubic);
    // Must run before the base call, which clears the down state and emits clicked. A release
    // outside the button gives neither tick nor click.
    if (isDown() && hitButton(event->position().toPoint()))
        Haptics::lightImpact();
    QAbstractButton::mouseReleaseEvent(event);
}

void GlassFab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = 1.0 - 0.1 * m_press->value();
    // Moves the centre to the origin, scales, and moves it back, so the button shrinks around its
    // middle and not towards the top left corner.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QRectF r = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
    const double radius = m_size / 3.0;
    if (m_primary) {
        PaintEffects::paintShadow(p, r, radius, BoxShadow{Colors::withOpacity(kAccent, 0.45), QPointF(0, 2), 6, 0});
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0, QColor(0xFF818CF8));
        fill.setColorAt(1, QColor(0xFF6366F1));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(QColor(20, 30, 48, 200));
    }
    p.drawRoundedRect(r, radius, radius);
    const double icon = m_size / 2.0;
    Icons::paint(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), m_icon, Qt::white);
}

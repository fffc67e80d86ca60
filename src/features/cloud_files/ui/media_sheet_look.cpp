/*
 * Turns a single papercraft flag into colours, fonts and painted sheet parts, and builds two kinds
 * of button on top of them. The footer button keeps only the flag and derives its look again at
 * each paint, while the icon button is handed its colour and holds it until told otherwise. Two
 * animations drive the icon button: one scales a newly set icon in, the other turns the spinner
 * that stands for an empty icon name. Both only store a number and ask for a repaint, so the
 * drawing itself stays in paintEvent.
 */
#include "features/cloud_files/ui/media_sheet_look.h"

#include "providers/locale.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QtMath>
#include <QVariantAnimation>

MediaLook MediaLook::of(bool isPapercraft)
{
    MediaLook look;
    look.papercraft = isPapercraft;
    look.background = isPapercraft ? QColor(0xFFFAF6F0) : QColor(0xFF1B2838);
    look.ink = isPapercraft ? QColor(0xFF5D4E37) : QColor(Qt::white);
    return look;
}

QColor MediaLook::muted() const
{
    return Colors::withOpacity(ink, 0.65);
}

// Papercraft sheets ask for the papercraft label font by name; otherwise the theme in force
// decides.
QFont MediaLook::font(qreal pixelSize, int weight) const
{
    return ThemeLooks::labelFont(papercraft ? ThemeLook::papercraft : ThemeLooks::current(), pixelSize, weight);
}

// The alpha goes out as a fraction from 0 to 1, so a muted ink keeps its 0.65 in the style sheet.
QString MediaLook::inkCss(const QColor &c) const
{
    return QStringLiteral("color: rgba(%1, %2, %3, %4); background: transparent;")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF());
}

void MediaLook::paintSheet(QPainter &p, const QRectF &rect) const
{
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The shape reaches 24 px below the rect, which puts its rounded bottom corners outside: a
    // sheet 300 high gets a shape 324 high and stays square at its lower edge.
    shape.addRoundedRect(rect.adjusted(0, 0, 0, 24), 24, 24);
    p.fillPath(shape, background);
    p.save();
    // Clipped to its own outline, the 1 px line shows only its inner half and never spills past
    // the sheet.
    p.setClipPath(shape);
    p.setPen(QPen(papercraft ? QColor(0x33A1887F) : QColor(0x1AFFFFFF), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.restore();
}

void MediaLook::paintHandle(QPainter &p, qreal width, qreal top) const
{
    p.setPen(Qt::NoPen);
    p.setBrush(Colors::withOpacity(ink, 0.3));
    p.drawRoundedRect(QRectF(width / 2 - 20, top, 40, 4), 2, 2);
}

void MediaLook::paintAccentCircle(QPainter &p, const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, QColor(kAccent));
    g.setColorAt(1, QColor(kAccentDeep));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(rect);
}

Qt::LayoutDirection mediaDirection()
{
    return LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::Alignment startEdge(bool rtl)
{
    // Without AlignAbsolute Qt would swap left and right once more in a right-to-left widget, and
    // the Arabic or Hebrew start edge would land on the left.
    return Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment endEdge(bool rtl)
{
    return Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight);
}

SheetFooterButton::SheetFooterButton(const QString &objectName, const QString &icon, const QString &text, const MediaLook &look,
                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_papercraft(look.papercraft)
{
    setObjectName(objectName);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // Hover makes Qt repaint on enter and leave, which the stronger fill under the mouse depends
    // on.
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont SheetFooterButton::labelFont() const
{
    return MediaLook::of(m_papercraft).font(15, QFont::DemiBold);
}

QSize SheetFooterButton::sizeHint() const
{
    // Rounded up so that the whole label fits at this width: a text of 83.2 px counts as 84, and
    // the hint is 60 + 28 + 84 = 172.
    const int text = qCeil(QFontMetricsF(labelFont()).horizontalAdvance(this->text()));
    return QSize(2 * kSideRoom + kIconRoom + text, 50);
}

QString SheetFooterButton::shownText() const
{
    // Measured in fractions: a whole-pixel width can be a fraction short of the text and cut it.
    const QFontMetricsF fm(labelFont());
    // The same sums as in sizeHint, backwards: at a width of 172 the room is 84, enough for 83.2.
    // Change the two together, or the button cuts its label at its own preferred size.
    const qreal room = width() - 2 * kSideRoom - kIconRoom;
    if (fm.horizontalAdvance(text()) <= room)
        return text();
    return fm.elidedText(text(), Qt::ElideRight, room);
}

void SheetFooterButton::paintEvent(QPaintEvent *)
{
    const MediaLook look = MediaLook::of(m_papercraft);
    const QColor accent(MediaLook::kAccent);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Colors::withOpacity(accent, 0.5), 1));
    p.setBrush(Colors::withOpacity(accent, underMouse() ? 0.24 : 0.14));
    p.drawRoundedRect(r, 14, 14);
    const QFont f = labelFont();
    const QString shown = shownText();
    const int textWidth = qCeil(QFontMetricsF(f).horizontalAdvance(shown));
    const int total = kIconRoom + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Icon and label are centred as one block. With a width of 200 and a text of 84 the block is
    // 112 wide and starts at 44: left to right the icon is at 44 and the label at 72, right to
    // left the label is at 44 and the icon at 136.
    const int start = (width() - total) / 2;
    const QRectF icon(rtl ? start + total - 20 : start, (height() - 20) / 2.0, 20, 20);
    Icons::paint(p, icon, m_icon, look.papercraft ? QColor(MediaLook::kAccentDeep) : accent);
    p.setFont(f);
    p.setPen(look.papercraft ? QColor(MediaLook::kAccentDeep) : accent);
    const QRect label(rtl ? start : start + kIconRoom, 0, textWidth, height());
    p.drawText(label, Qt::AlignCenter, shown);
}

// Does nothing for a null sheet or one outside a route.
void relayoutSheet(QWidget *sheet)
{
    Route *route = sheet ? Route::of(sheet) : nullptr;
    if (!route)
        return;
    sheet->updateGeometry();
    // The size has not changed, so Qt would send no resize by itself; this one carries the same
    // size twice just to make the route run its placing code. It is delivered before the call
    // returns, so it can live on the stack.
    QResizeEvent event(route->size(), route->size());
    QCoreApplication::sendEvent(route, &event);
}

MediaIconButton::MediaIconButton(const QString &objectName, const QString &icon, QColor color, qreal iconSize, bool accentDisc,
                                 QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
    , m_iconSize(iconSize)
    , m_disc(accentDisc)
    , m_swap(new QVariantAnimation(this))
    , m_spin(new QVariantAnimation(this))
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_swap->setDuration(220);
    m_swap->setStartValue(0.6);
    m_swap->setEndValue(1.0);
    // OutBack runs slightly past 1.0 before settling, so the icon is briefly larger than its final
    // size.
    m_swap->setEasingCurve(QEasingCurve::OutBack);
    connect(m_swap, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toDouble();
        update();
    });
    m_spin->setDuration(900);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    // Loops without end; only setIconName with a real icon stops it.
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_turn = v.toDouble();
        update();
    });
    // setIconName ignores an unchanged name, so a button created without an icon has to start its
    // spinner here.
    if (m_icon.isEmpty())
        m_spin->start();
}

void MediaIconButton::setIconName(const QString &icon)
{
    // Callers may set the same icon on every update; without this check each call would restart
    // the scale.
    if (icon == m_icon)
        return;
    m_icon = icon;
    if (m_icon.isEmpty()) {
        m_spin->start();
    } else {
        m_spin->stop();
        // Starting a running animation has no effect, so it is stopped first to begin again at
        // 0.6.
        m_swap->stop();
        m_swap->start();
    }
    update();
}

void MediaIconButton::setColor(QColor color)
{
    m_color = color;
    update();
}

void MediaIconButton::setOpacities(qreal enabled, qreal disabled)
{
    m_enabledOpacity = enabled;
    m_disabledOpacity = disabled;
    update();
}

void MediaIconButton::setCaption(const QString &caption, qreal dy)
{
    m_caption = caption;
    m_captionDy = dy;
    update();
}

QSize MediaIconButton::sizeHint() const
{
    // A disc is twice its icon, a flat button has 8 px around it: 20 with a disc gives 40, 22
    // without gives 38.
    const int side = int(m_disc ? m_iconSize * 2 : m_iconSize + 16);
    return QSize(side, side);
}

void MediaIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? m_enabledOpacity : m_disabledOpacity);
    // Drawn to the button's own size, so a row scaled down as a whole scales each button.
    const qreal side = qMin(width(), height());
    // The scale against the natural size: a disc button with a 20 px icon held at 36 px has k = 36
    // / 40 = 0.9 and draws its icon at 18 px.
    const qreal k = side / qreal(sizeHint().height());
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (m_disc)
        MediaLook::paintAccentCircle(p, square.adjusted(1, 1, -1, -1));
    if (underMouse() && !m_disc) {
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(m_color, 0.08));
        p.drawEllipse(square);
    }
    const qreal icon = m_iconSize * k;
    const QPointF c = square.center();
    if (m_icon.isEmpty()) {
        const qreal r = icon * 0.4;
        p.setPen(QPen(m_color, qMax(1.5, 2.4 * k), Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated turn
        // spins clockwise. The arc spans three quarters of the circle, and the return below leaves
        // out the caption while loading.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-m_turn * 16), 270 * 16);
        return;
    }
    const qreal s = icon * m_scale;
    p.save();
    p.translate(c);
    if (m_mirrored)
        p.scale(-1, 1);
    Icons::paint(p, QRectF(-s / 2, -s / 2, s, s), m_icon, m_color);
    // Restored before the caption, which would otherwise be mirrored along with the icon.
    p.restore();
    if (!m_caption.isEmpty()) {
        QFont f = font();
        // The caption shrinks with the button but not below 7 px: at k = 0.5 the 5 px would be
        // unreadable.
        f.setPixelSize(qMax(7, int(10 * k)));
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(m_color);
        p.drawText(QRectF(c.x() - s / 2, c.y() - s / 2 + m_captionDy * k, s, s), Qt::AlignCenter, m_caption);
    }
}

/*
 * Provides the colours, font and avatar of the tutor chats, a chip that wraps its text, and a
 * container that wraps its children into rows. Both widgets work by height for width: the
 * container offers each child a width and asks how tall it becomes. Its place() does both the
 * measuring and the moving, so the height it reports matches the rows it lays out.
 */
#include "features/ai/ui/ai_tutor_look.h"

#include "toolkit/icons.h"
#include "widgets/common/theme_look.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace AiTutorLook {

Palette palette()
{
    switch (ThemeLooks::current()) {
    case ThemeLook::papercraft:
        // The QColor constructor ignores the alpha byte and gives an opaque colour, so the
        // translucent band needs fromRgba(). Its leading 0x26 is an alpha of 38 out of 255, about
        // 15 percent.
        return {QColor(0xFF3B2A24), QColor(0xFF231915), QColor::fromRgba(0x26F5C16C), QColor(0xFFFFCC80)};
    case ThemeLook::anime:
        return {QColor(0xFF2A1740), QColor(0xFF140B24), QColor::fromRgba(0x2EF472B6), QColor(0xFFF9A8D4)};
    case ThemeLook::fantasy:
        return {QColor(0xFF0F2A2E), QColor(0xFF08161A), QColor::fromRgba(0x2634D399), QColor(0xFF6EE7B7)};
    case ThemeLook::standard:
        // Leaves the switch for the return below, which also serves as the fallback.
        break;
    }
    return {QColor(0xFF141B3A), QColor(0xFF0A0F24), QColor::fromRgba(0x2E22D3EE), linkBlue};
}

QColor white(qreal opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    return c;
}

QFont font(qreal px, int weight)
{
    // Fixed to the standard look: the theme changes the palette of the chat but not its font.
    return ThemeLooks::labelFont(ThemeLook::standard, px, weight);
}

void paintAvatar(QPainter &painter, const QRectF &rect, bool learner)
{
    // Paired with restore() below, so the caller's pen, brush and render hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect.topLeft(), rect.bottomRight());
    fill.setColorAt(0, learner ? cyan : blue);
    fill.setColorAt(1, learner ? cyanDeep : indigo);
    QPainterPath shape;
    shape.addRoundedRect(rect, 12, 12);
    painter.fillPath(shape, fill);
    // The icon scales with the avatar: at 32 px the inset is about 7 on each side, leaving an icon
    // of about 18. The corner radius stays 12 at any size.
    const qreal inset = rect.width() * 0.22;
    Icons::paint(painter, rect.adjusted(inset, inset, -inset, -inset),
                 learner ? QStringLiteral("round/person") : QStringLiteral("round/auto_awesome"), Qt::white);
    painter.restore();
}

} // namespace AiTutorLook

namespace {

// Padding used by sizeHint(), heightForWidth() and textRect() alike. If measuring and painting
// used different values, text would wrap differently from the height reserved for it.
constexpr qreal kPadX = 14;
constexpr qreal kPadY = 8;

} // namespace

AiTutorChip::AiTutorChip(const QString &text, qreal px, bool rtl, bool pill, QWidget *parent)
    : QAbstractButton(parent)
    , m_px(px)
    , m_rtl(rtl)
    , m_pill(pill)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
    setFont(AiTutorLook::font(px, QFont::Medium));
    // Maximum lets the chip be narrower than its hint, where its text wraps, but not wider.
    QSizePolicy sp(QSizePolicy::Maximum, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QSize AiTutorChip::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Room for rounding: a hint a hair short would wrap the last word out of sight.
    const int w = int(std::ceil(fm.horizontalAdvance(text()) + 2 * kPadX + 4));
    return {w, heightForWidth(w)};
}

int AiTutorChip::heightForWidth(int width) const
{
    const QFontMetricsF fm(font());
    // The huge height lets the text wrap freely; the minimum of 1 covers widths smaller than the
    // padding.
    const QRectF r = fm.boundingRect(QRectF(0, 0, qMax<qreal>(1, width - 2 * kPadX), 1e6),
                                     Qt::TextWordWrap | Qt::AlignLeft, text());
    // An empty text still gets one line of height: with a font height of 15 the chip is 31 tall.
    return int(std::ceil(qMax(r.height(), fm.height()) + 2 * kPadY));
}

QRectF AiTutorChip::textRect(const QRectF &r) const
{
    return r.adjusted(kPadX, kPadY, -kPadX, -kPadY);
}

void AiTutorChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // Half the height gives full round ends on one line; the cap of 18 keeps a tall, wrapped chip
    // from turning into an oval.
    const qreal radius = m_pill ? qMin<qreal>(r.height() / 2, 18) : 12;
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(34, 211, 238, m_hover || isDown() ? 64 : 36));
    fill.setColorAt(1, QColor(99, 102, 241, m_hover || isDown() ? 64 : 36));
    p.setPen(QPen(QColor(125, 211, 252, 110), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(AiTutorLook::white(0.9));
    p.setFont(font());
    QTextOption option(m_rtl ? Qt::AlignRight : Qt::AlignLeft);
    option.setTextDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WordWrap);
    // Taken from the full rect, not the inset r, because heightForWidth() measured with the full
    // width.
    const QRectF tr = textRect(rect());
    const QFontMetricsF fm(font());
    // One line centres; wrapped lines start from the reading side.
    if (fm.horizontalAdvance(text()) <= tr.width() + 0.5)
        option.setAlignment(Qt::AlignCenter);
    p.drawText(tr, text(), option);
}

void AiTutorChip::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AiTutorChip::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

AiTutorWrap::AiTutorWrap(int spacing, bool centred, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_centred(centred)
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void AiTutorWrap::add(QWidget *child)
{
    child->setParent(this);
    // setParent() hides a widget, so it has to be shown again.
    child->show();
    m_items << child;
    updateGeometry();
}

int AiTutorWrap::heightForWidth(int width) const
{
    return place(width, false);
}

int AiTutorWrap::naturalWidth() const
{
    int w = 0;
    for (QWidget *c : m_items)
        w += c->sizeHint().width() + m_spacing;
    // The sum holds one gap too many: widths 100 and 60 with a gap of 8 give 176, so 168 is
    // returned. Without items the result would be negative and becomes 0.
    return qMax(0, w - m_spacing);
}

QSize AiTutorWrap::sizeHint() const
{
    const int w = qMin(naturalWidth(), 560);
    return {w, heightForWidth(w)};
}

QSize AiTutorWrap::minimumSizeHint() const
{
    // Lets a parent squeeze the container to any width; the rows wrap instead of holding the
    // layout open.
    return {0, 0};
}

void AiTutorWrap::resizeEvent(QResizeEvent *)
{
    place(width(), true);
}

// Fills one row at a time and returns the total height; children move only when apply is set. With
// width 200, gap 8 and items of 90, 80 and 70, the first two take 178, the third would reach 256
// and starts a new row.
int AiTutorWrap::place(int width, bool apply) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int y = 0;
    qsizetype i = 0;
    while (i < m_items.size()) {
        int rowW = 0, rowH = 0;
        qsizetype j = i;
        QList<QSize> sizes;
        while (j < m_items.size()) {
            // An item wider than the whole row is cut to the row's width, and its height is then
            // asked for that width.
            const int w = qMin(m_items[j]->sizeHint().width(), qMax(1, width));
            const int next = rowW + (j > i ? m_spacing : 0) + w;
            // The first item of a row is taken whatever its width, so i moves on in every round
            // and the loop ends.
            if (j > i && next > width)
                break;
            const QSize s(w, m_items[j]->hasHeightForWidth() ? m_items[j]->heightForWidth(w) : m_items[j]->sizeHint().height());
            sizes << s;
            rowW = next;
            rowH = qMax(rowH, s.height());
            ++j;
        }
        if (apply) {
            int x = m_centred ? qMax(0, (width - rowW) / 2) : 0;
            for (qsizetype k = i; k < j; ++k) {
                const QSize s = sizes[k - i];
                // Right to left mirrors the row: at width 200 an item of 90 with x = 0 lands at
                // 110.
                const int left = rtl ? width - x - s.width() : x;
                m_items[k]->setGeometry(left, y + (rowH - s.height()) / 2, s.width(), s.height());
                x += s.width() + m_spacing;
            }
        }
        y += rowH + m_spacing;
        i = j;
    }
    // Removes the gap after the last row; with no items the height is 0.
    return qMax(0, y - m_spacing);
}

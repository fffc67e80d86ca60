/*
 * Draws the dashboard's row of shortcut cards and runs the action behind the one that is tapped.
 * The section turns its counts and the tablet flag into card data through QuickAccess::cards,
 * deletes the old card widgets and builds new ones, both when setInputs brings different values
 * and when the appearance it follows changes. A card keeps its data for life: paintEvent wraps and
 * places the texts itself, and the mouse events go to a PressTap whose eased value drives the
 * shrinking. Pointers to cards therefore last until the next rebuild.
 */
#include "features/progress/ui/quick_access_section.h"

#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "widgets/common/glass_container.h"
#include "widgets/common/gradient_icon_box.h"
#include "widgets/common/theme_look.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Empty strip that a card keeps above and to the right of its body, so that the badge can stick
// out and still be inside the widget. It also widens the visible gap between cards: a layout
// spacing of 8 looks like 16, and 12 like 20.
constexpr double kBadgeRoom = 8;
constexpr double kOuterRadius = 28;
constexpr double kInnerRadius = 8;
const QColor kBrown(0xFF4E342E);

// Multiplies the colour's own opacity instead of replacing it: a colour at 0.5 given 0.24 ends at
// 0.12.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

// A rectangle with its own radius at each corner: top-left, top-right, bottom-right, bottom-left.
QPainterPath roundedPath(const QRectF &r, double tl, double tr, double br, double bl)
{
    // The path runs clockwise, while Qt counts arc angles anticlockwise from three o'clock; hence
    // the start at 90 and the sweep of -90 for the top right corner. A line stops one radius short
    // of the corner, where the arc begins, and the arc's box is two radii wide.
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// The lines a text takes in `width`, at most `maxLines`, the last ending in an ellipsis when cut.
QStringList wrapped(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    // Lines can be created only between beginLayout and endLayout, and a line's length is settled
    // once setLineWidth has broken the text.
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        // Text is left over on the last allowed line, so everything from that line's start is
        // elided as one piece. With 50 characters and a second line covering 20 to 38, 20 + 19 =
        // 39 is below 50, and the text from 20 on is cut to the width.
        if (lines.size() == maxLines && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    return lines;
}

} // namespace

QuickAccessCard::QuickAccessCard(QuickAccess::Card card, bool tablet, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_card(std::move(card))
    , m_tablet(tablet)
    , m_onTap(std::move(onTap))
    , m_press(this, kPressMs)
{
    // Indexed by the target's number, so the names must stay in the order of the enum, and a new
    // target needs a name here too.
    static const char *names[] = {"decksCard", "notebooksCard", "cloudCard"};
    setObjectName(QLatin1String(names[int(m_card.target)]));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Start and end follow the reading direction; paintEvent turns them into left and right.
void QuickAccessCard::setOuterCorners(bool topStart, bool topEnd)
{
    m_topStart = topStart;
    m_topEnd = topEnd;
    update();
}

// Half way through the eased press the scale is 0.96.
double QuickAccessCard::pressScale() const
{
    return 1.0 - 0.08 * m_press.eased();
}

// The height is what counts here, 8 of it being badge room; the row's equal stretch decides the
// width.
QSize QuickAccessCard::sizeHint() const
{
    return {120, m_tablet ? 168 : 150};
}

QSize QuickAccessCard::minimumSizeHint() const
{
    return {60, sizeHint().height()};
}

void QuickAccessCard::mousePressEvent(QMouseEvent *event)
{
    m_press.press(event);
}

// The action runs only when PressTap accepts the release as a tap.
void QuickAccessCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_press.release(event))
        return;
    Haptics::lightImpact();
    if (m_onTap)
        m_onTap();
}

void QuickAccessCard::leaveEvent(QEvent *event)
{
    m_press.leave();
    QWidget::leaveEvent(event);
}

void QuickAccessCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor accent = m_card.accent;
    QRectF body = QRectF(rect()).adjusted(0, kBadgeRoom, -kBadgeRoom, 0);
    // Shrunk about its centre while pressed.
    const double scale = pressScale();
    // Moves the centre to the origin, scales, and moves it back. The transform stays on for the
    // rest of the painting, so texts and badge shrink with the body.
    p.translate(body.center());
    p.scale(scale, scale);
    p.translate(-body.center());

    // The outer corners sit at the reading start of the first card and the end of the last.
    const double startRadius = m_topStart ? kOuterRadius : kInnerRadius;
    const double endRadius = m_topEnd ? kOuterRadius : kInnerRadius;
    // The first card gets top corners of 28 and 8 from left to right, and 8 and 28 when the page
    // reads right to left. The bottom corners stay at 8.
    const QPainterPath shape = roundedPath(body, rtl ? endRadius : startRadius, rtl ? startRadius : endRadius, kInnerRadius, kInnerRadius);
    if (paper) {
        p.fillPath(shape, alpha(accent, 0.12));
        p.strokePath(shape, QPen(QColor(0x5D, 0x40, 0x37, 90), 1));
    } else {
        // Painted before the fill, which has to lie over the shadow.
        PaintEffects::paintStretchedShadow(p, body, kInnerRadius, BoxShadow{alpha(accent, 0.18), QPointF(0, 4), 14, -2});
        QLinearGradient fill(body.topLeft(), body.bottomRight());
        fill.setColorAt(0, alpha(accent, 0.24));
        fill.setColorAt(1, alpha(accent, 0.08));
        p.fillPath(shape, fill);
        p.strokePath(shape, QPen(alpha(accent, 0.45), 1.2));
    }

    const double pad = m_tablet ? 14 : 10;
    const QRectF inner = body.adjusted(pad, pad, -pad, -pad);
    const double tile = m_tablet ? 36 : 32;
    const QRectF tileBox(rtl ? inner.right() - tile : inner.left(), inner.top(), tile, tile);
    GradientIconBox::paint(p, tileBox, m_card.icon, accent);
    const QColor ink = paper ? kBrown : QColor(Qt::white);
    if (m_tablet) {
        const QRectF chevron(rtl ? inner.left() : inner.right() - 18, inner.top() + (tile - 18) / 2, 18, 18);
        QImage icon = Icons::pixmap(QStringLiteral("round/chevron_right"), chevron.size(), alpha(ink, 0.55), devicePixelRatioF()).toImage();
        if (rtl)
            icon = icon.mirrored(true, false);
        p.drawImage(chevron, icon);
    }

    // The running top of the next text line; the texts below move it down as they are drawn. It
    // starts at 8 + 10 + 32 + 8 = 58 on a phone and 8 + 14 + 36 + 8 = 66 on a tablet.
    double y = inner.top() + tile + 8;
    const Qt::Alignment align = Qt::AlignTop | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    const QFont titleFont = ThemeLooks::font(m_tablet ? 15 : 13, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    p.setPen(ink);
    for (const QString &line : wrapped(m_card.title, titleFont, inner.width(), 2)) {
        p.drawText(QRectF(inner.left(), y, inner.width(), titleMetrics.height()), align, line);
        y += titleMetrics.height();
    }

    const QFont small = ThemeLooks::font(m_tablet ? 11 : 10);
    const QFontMetricsF smallMetrics(small);
    p.setFont(small);
    // Small lines wrap once where the card is narrow, and are cut after that.
    const auto smallLines = [&](const QString &text, const QColor &colour, double indent) {
        p.setPen(colour);
        // The indent comes off the reading start, and the wrapping uses the narrowed width, so a
        // second line stays clear of the tick: 16 is the tick's 12 plus a gap of 4.
        const QRectF box = QRectF(inner.left(), y, inner.width(), smallMetrics.height()).adjusted(rtl ? 0 : indent, 0, rtl ? -indent : 0, 0);
        for (const QString &line : wrapped(text, small, box.width(), 2)) {
            p.drawText(QRectF(box.left(), y, box.width(), smallMetrics.height()), align, line);
            y += smallMetrics.height();
        }
    };
    for (const QString &feature : m_card.features) {
        y += 2;
        // Placed before smallLines moves y, so the tick is centred on the feature's first line
        // even when it wraps.
        const QRectF check(rtl ? inner.right() - 12 : inner.left(), y + (smallMetrics.height() - 12) / 2, 12, 12);
        Icons::paint(p, check, QStringLiteral("round/check"), accent);
        smallLines(feature, alpha(ink, 0.75), 16);
    }
    // The ready line depends on the value line: without a value line neither is drawn.
    if (!m_card.valueLine.isEmpty()) {
        y += 4;
        smallLines(m_card.valueLine, alpha(ink, 0.85), 0);
        if (!m_card.readyLine.isEmpty())
            smallLines(m_card.readyLine, alpha(QColor(0xFFFFD500), 0.85), 0);
    }

    // The badge over the top right corner, in either direction.
    if (m_card.badge > 0) {
        const QFont badgeFont = ThemeLooks::font(10, QFont::Bold);
        const QString text = QString::number(m_card.badge);
        // Grows with the digits but not below 20, the height, so a single digit gets a circle: a
        // text 18 wide needs 30.
        const double w = std::max(20.0, QFontMetricsF(badgeFont).horizontalAdvance(text) + 12);
        // Ends at the widget's top right edge. In a card 120 wide the body ends at 112, and a
        // badge of 20 spans 100 to 120.
        const QRectF pill(body.right() + kBadgeRoom - w, body.top() - kBadgeRoom, w, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFEF4444));
        p.drawRoundedRect(pill, 10, 10);
        p.setFont(badgeFont);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, text);
    }
}

QuickAccessSection::QuickAccessSection(Open onOpenDecks, Open onOpenNotebooks, Open onOpenCloud, QWidget *parent)
    : QWidget(parent)
    , m_onOpenDecks(std::move(onOpenDecks))
    , m_onOpenNotebooks(std::move(onOpenNotebooks))
    , m_onOpenCloud(std::move(onOpenCloud))
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("quickAccess"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The cards' edges line up with the glass cards below, which keep room for their shadows.
    m_row->setContentsMargins(GlassContainer::kShadowRoom, 0, GlassContainer::kShadowRoom - int(kBadgeRoom), 0);
    Appearance::follow(this, [this] { rebuild(); });
    rebuild();
}

// Equal inputs keep the present cards, and with them a press in progress.
void QuickAccessSection::setInputs(const Inputs &inputs)
{
    if (inputs == m_inputs && !m_cards.isEmpty())
        return;
    m_inputs = inputs;
    rebuild();
}

// Gives null when no card has the target. Look the card up again after a rebuild, which deletes
// it.
QuickAccessCard *QuickAccessSection::card(QuickAccess::Target target) const
{
    for (QuickAccessCard *c : m_cards) {
        if (c->card().target == target)
            return c;
    }
    return nullptr;
}

void QuickAccessSection::rebuild()
{
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cards.clear();
    m_row->setSpacing(m_inputs.tablet ? 12 : 8);
    const QList<QuickAccess::Card> cards =
        QuickAccess::cards(CurrentTexts::of(this), m_inputs.deckCount, m_inputs.readyCount, m_inputs.noteCount, m_inputs.tablet);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QuickAccess::Card &c = cards.at(i);
        // Any target other than decks and notebooks falls through to the cloud action.
        const Open &open = c.target == QuickAccess::Target::decks       ? m_onOpenDecks
                           : c.target == QuickAccess::Target::notebooks ? m_onOpenNotebooks
                                                                        : m_onOpenCloud;
        auto *view = new QuickAccessCard(c, m_inputs.tablet, open, this);
        // A single card would be first and last at once and get both outer corners.
        view->setOuterCorners(i == 0, i == cards.size() - 1);
        m_row->addWidget(view, 1);
        m_cards.append(view);
    }
}

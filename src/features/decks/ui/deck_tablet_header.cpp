/*
 * Paints the header card by hand, with the options button as its single child widget. setDeck
 * stores the title and progress and asks for a repaint. Geometry is not cached: each rectangle is
 * worked out when asked for, the content from the card, the title from the content, and the badge
 * and bar from the title. Painting and the public rectangles share that chain, so they agree for
 * the same size, fonts and layout direction. A change of appearance goes through rereadLook, which
 * renews the button's icon, style and place.
 */
#include "features/decks/ui/deck_tablet_header.h"

#include "features/decks/ui/deck_look.h"
#include "l10n/local_digits.h"
#include "services/text.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "utils/colors.h"

#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr qreal kRadius = 12;
constexpr int kButton = 32;
constexpr int kPadTop = 4;
constexpr int kPadSide = 14;
constexpr qreal kBarHeight = 4;
const QColor kPaperInk(0xFF5D4037);

QColor ink()
{
    return DeckLook::papercraft() ? kPaperInk : QColor(Qt::white);
}

} // namespace

DeckTabletHeader::DeckTabletHeader(QWidget *parent)
    : QWidget(parent)
    , m_options(new QToolButton(this))
{
    setObjectName(QStringLiteral("tabletHeader"));
    // The height stays at the hint's 30 + 44 + 6 = 80 pixels, while the width may grow past the
    // hint's 92.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_options->setObjectName(QStringLiteral("options"));
    m_options->setFixedSize(kButton, kButton);
    m_options->setIconSize(QSize(16, 16));
    m_options->setCursor(Qt::PointingHandCursor);
    connect(m_options, &QToolButton::clicked, this, &DeckTabletHeader::optionsTapped);
    Appearance::follow(this, [this] { rereadLook(); });
    rereadLook();
}

void DeckTabletHeader::setDeck(const QString &title, double progress)
{
    m_title = title;
    m_progress = progress;
    update();
}

QString DeckTabletHeader::percentText() const
{
    // badgeRect measures this same text, so the badge widens with it: 66.5 becomes 67 and takes
    // less room than 100.
    return localDigits(QString::number(qRound(m_progress)) + QLatin1Char('%'));
}

QSize DeckTabletHeader::sizeHint() const
{
    // Room under the card for its shadow.
    return {2 * kSideMargin + 2 * kPadSide + kButton, kTopMargin + kCardHeight + 6};
}

QFont DeckTabletHeader::titleFont() const
{
    return DeckLook::font(12, QFont::Medium);
}

QFont DeckTabletHeader::badgeFont() const
{
    return DeckLook::font(11, QFont::Medium);
}

QRectF DeckTabletHeader::cardRect() const
{
    return QRectF(kSideMargin, kTopMargin, width() - 2 * kSideMargin, kCardHeight);
}

QRectF DeckTabletHeader::contentRect() const
{
    const QRectF card = cardRect();
    return card.adjusted(kPadSide, kPadTop, -(kPadSide - 4), -kPadTop);
}

// The upper of two lines centred together in the content: the title, a gap of 4 and the 16 pixel
// badge. The width leaves out the button and a gap of 12, so a 400 pixel header has a 368 card,
// 344 of content and 300 for the title.
QRectF DeckTabletHeader::titleRect() const
{
    const QRectF content = contentRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal room = content.width() - kButton - 12;
    const qreal lines = QFontMetricsF(titleFont()).height() + 4 + 16;
    const qreal top = content.top() + (content.height() - lines) / 2;
    return QRectF(rtl ? content.right() - room : content.left(), top, room, QFontMetricsF(titleFont()).height());
}

QRectF DeckTabletHeader::badgeRect() const
{
    const QRectF text = titleRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal w = QFontMetricsF(badgeFont()).horizontalAdvance(percentText()) + 12;
    // The badge keeps its full width and the bar gives way. With 300 pixels of room and a 40 pixel
    // badge the bar gets its maximum of 180; with 140 it gets 92, and it never goes below zero.
    const qreal barWidth = std::max<qreal>(0, std::min(kMaxBarWidth, text.width() - 8 - w));
    const qreal top = text.bottom() + 4;
    return QRectF(rtl ? text.right() - barWidth - 8 - w : text.left() + barWidth + 8, top, w, 16);
}

QRectF DeckTabletHeader::barRect() const
{
    const QRectF text = titleRect();
    const QRectF badge = badgeRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // This must stay the same sum as in badgeRect, or the 8 pixel gap between bar and badge is
    // lost.
    const qreal barWidth = std::max<qreal>(0, std::min(kMaxBarWidth, text.width() - 8 - badge.width()));
    const qreal y = badge.center().y() - kBarHeight / 2;
    return QRectF(rtl ? text.right() - barWidth : text.left(), y, barWidth, kBarHeight);
}

void DeckTabletHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRectF content = contentRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The button sits at the reading end of the content, in the room titleRect leaves free.
    const qreal x = rtl ? content.left() : content.right() - kButton;
    m_options->move(qRound(x), qRound(cardRect().center().y() - kButton / 2.0));
}

void DeckTabletHeader::rereadLook()
{
    const QColor c = ink();
    m_options->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/more_vert"), QSizeF(16, 16), c, 2.0)));
    // The radius is half of kButton, which makes the button round. HexArgb keeps the 12 % opacity
    // in the colour's name; the plain name would drop it.
    m_options->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; background: %1; }")
                                 .arg(Colors::withOpacity(c, 0.12).name(QColor::HexArgb)));
    // Places the button again without a real resize; a null event is fine because QWidget's own
    // handler does not read it.
    resizeEvent(nullptr);
    update();
}

void DeckTabletHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = DeckLook::papercraft();
    const QColor c = ink();
    const QRectF card = cardRect();
    PaintEffects::paintShadow(p, card, kRadius, BoxShadow{Colors::withOpacity(Qt::black, paper ? 0.08 : 0.15), QPointF(0, 2), 8, 0});
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    if (paper) {
        fill.setColorAt(0, Colors::withOpacity(QColor(0xFFFFF8E1), 0.95));
        fill.setColorAt(1, Colors::withOpacity(QColor(0xFFF5E6C8), 0.9));
    } else {
        fill.setColorAt(0, Colors::withOpacity(Qt::white, 0.12));
        fill.setColorAt(1, Colors::withOpacity(Qt::white, 0.06));
    }
    p.setPen(QPen(Colors::withOpacity(paper ? kPaperInk : QColor(Qt::white), paper ? 0.15 : 0.12), 1));
    p.setBrush(fill);
    // Half a pixel inward puts the one pixel border on whole pixels inside the card.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);

    // The title on one line, cut where it would run under the button; plain text as written.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF title = titleRect();
    p.setFont(titleFont());
    p.setPen(c);
    const QString shown = QFontMetricsF(titleFont()).elidedText(m_title, Qt::ElideRight, title.width());
    p.save();
    // The direction comes from the title's own text, while AlignAbsolute below keeps left and
    // right as the layout chose them. The restore stops this direction from reaching the
    // percentage.
    p.setLayoutDirection(TextService::getTextDirection(m_title));
    p.drawText(title, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::TextSingleLine, shown);
    p.restore();

    const QColor from = paper ? QColor(0xFF8D6E63) : QColor(0xFF9F7DFF);
    const QColor to = paper ? QColor(0xFF6D4C41) : QColor(0xFF7B5FFF);
    const QRectF bar = barRect();
    p.setPen(Qt::NoPen);
    p.setBrush(Colors::withOpacity(c, 0.15));
    p.drawRoundedRect(bar, kBarHeight / 2, kBarHeight / 2);
    // The fill stays inside the track: 45 fills 0.45 of it, and 130 fills it once.
    const qreal share = qBound(0.0, m_progress / 100.0, 1.0);
    if (share > 0) {
        const qreal w = bar.width() * share;
        const QRectF done(rtl ? bar.right() - w : bar.left(), bar.top(), w, bar.height());
        QLinearGradient g(done.topLeft(), done.topRight());
        // The stops swap with the direction, so the first colour is at the end where the bar
        // starts to fill.
        g.setColorAt(rtl ? 1 : 0, from);
        g.setColorAt(rtl ? 0 : 1, to);
        p.setBrush(g);
        p.drawRoundedRect(done, kBarHeight / 2, kBarHeight / 2);
    }
    const QRectF badge = badgeRect();
    p.setBrush(Colors::withOpacity(from, paper ? 0.18 : 0.25));
    p.drawRoundedRect(badge, 8, 8);
    p.setFont(badgeFont());
    p.setPen(c);
    p.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, percentText());
}

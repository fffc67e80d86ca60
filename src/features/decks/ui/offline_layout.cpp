/*
 * Lays out what a deck shows while the app is offline, as a scrolling column with the notice on
 * top and the review button under it. The deck's id and theme are read once, in the OfflineLayout
 * constructor, and live on inside the button's tap callback, which passes them with onRefresh to
 * the dialog. After that only the button's width can change, through setButtonWidth. The card and
 * the button paint themselves and keep room for their shadows inside their own widgets, so layout
 * margins, painted rectangles and the clickable area have to agree.
 */
#include "features/decks/ui/offline_layout.h"

#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A widget cannot paint outside its own rectangle, so the card and the button are made this much
// larger than what they draw, or their shadows would be cut off.
constexpr int kShadowRoom = 10;
constexpr int kButtonHeight = 48;

// The cloud-off tile of the notice.
class CloudOffTile : public QWidget
{
public:
    explicit CloudOffTile(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(QColor(0xFF60A5FA), 0.2));
        p.drawRoundedRect(rect(), 12, 12);
        Icons::paint(p, QRectF(8, 8, 24, 24), QStringLiteral("round/cloud_off"), QColor(0xFF60A5FA));
    }
};

} // namespace

OfflineLayout::OfflineLayout(qreal buttonWidth, QJsonObject boxData, QJsonObject boxInfo, std::function<void()> onRefresh,
                             QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("offline_layout"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new OfflineInfoCard);
    // The space seen is wider than these 8 pixels: the card leaves 10 empty below its panel and
    // the button 6 above its face, 24 in all.
    column->addSpacing(16 - 8);
    const QString ugid = boxData.value(QStringLiteral("box_ugid")).toString();
    const QString theme = boxInfo.value(QStringLiteral("boxTheme")).toString();
    // The callback keeps its own copies of the strings, so it does not depend on the JSON objects
    // after construction. The button is deleted together with this layout, so the captured pointer
    // holds for as long as it can be tapped.
    auto *review = new OfflineActionButton(QStringLiteral("filled/style"), CurrentTexts::of(this).boxReviewAll(), 1.2 * buttonWidth,
                                           [this, ugid, theme, onRefresh = std::move(onRefresh)] {
                                               DialogHandlerBox::Args args;
                                               args.type = QStringLiteral("review");
                                               args.boxUgid = ugid;
                                               args.boxTheme = theme;
                                               // Copied rather than moved, so a second tap still
                                               // has a callback to pass on.
                                               args.onClose = onRefresh;
                                               DialogHandlerBox::open(this, std::move(args));
                                           });
    review->setObjectName(QStringLiteral("review_all"));
    m_review = review;
    column->addWidget(review, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // This call takes ownership of the content and switches its background filling on, so the
    // resets have to come after it.
    setWidget(content);
    // The scroll area paints its content's background unless told otherwise.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QAbstractButton *OfflineLayout::reviewButton() const
{
    return m_review;
}

// Repeats the constructor's factor, so the two must change together: a tile width of 150 gives a
// button face of 180.
void OfflineLayout::setButtonWidth(qreal buttonWidth)
{
    m_review->setWidth(1.2 * buttonWidth);
}

OfflineInfoCard::OfflineInfoCard(QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &t = CurrentTexts::of(parent);
    setLayoutDirection(DeckLook::direction());
    auto *row = new QHBoxLayout(this);
    // The 8 at each side and the shadow room below are the strip paintEvent leaves outside the
    // panel; the 16s are the padding within it. Change these together with the rectangle there.
    row->setContentsMargins(8 + 16, 16, 8 + 16, 16 + kShadowRoom);
    row->setSpacing(12);
    row->addWidget(new CloudOffTile, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = new DeckText(t.offlineModeTitle());
    title->setObjectName(QStringLiteral("title"));
    title->setTextFont(ThemeLooks::labelFont(ThemeLook::standard, 16, QFont::DemiBold));
    title->setColor(Qt::white);
    auto *message = new DeckText(t.offlineModeMessage());
    message->setObjectName(QStringLiteral("message"));
    message->setTextFont(ThemeLooks::labelFont(ThemeLook::standard, 13, QFont::Normal));
    message->setColor(QColor(0xFFB3D4FF));
    message->setLineHeight(1.3);
    texts->addWidget(title);
    texts->addWidget(message);
    row->addLayout(texts, 1);
}

void OfflineInfoCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(8, 0, -8, -kShadowRoom);
    PaintEffects::paintShadow(p, card, 16, BoxShadow{Colors::withOpacity(Qt::black, 0.2), QPointF(0, 4), 10, 0});
    QLinearGradient g(card.topLeft(), card.bottomRight());
    g.setColorAt(0, QColor(0xFF2D4A9D));
    g.setColorAt(1, QColor(0xFF1E3A8A));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(card, 16, 16);
}

OfflineActionButton::OfflineActionButton(QString icon, const QString &label, qreal width, std::function<void()> onTap,
                                         QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_font(ThemeLooks::labelFont(ThemeLook::standard, 14, QFont::DemiBold))
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(DeckLook::direction());
    setWidth(width);
    // The haptic comes before onTap, and an empty onTap leaves a button that only gives that
    // feedback.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        Haptics::lightImpact();
        if (onTap)
            onTap();
    });
}

void OfflineActionButton::setWidth(qreal width)
{
    setFixedSize(qRound(width) + 2 * kShadowRoom, kButtonHeight + 2 * kShadowRoom);
}

// The face sits 4 pixels above the middle because its shadow falls 4 pixels down. For a width of
// 180 the widget is 200 by 68 and the face is 180 by 48 at (10, 6), with 14 left below.
QRectF OfflineActionButton::buttonRect() const
{
    return QRectF(rect()).adjusted(kShadowRoom, kShadowRoom - 4, -kShadowRoom, -kShadowRoom - 4);
}

// Keeps the shadow margin from reacting to clicks, since QAbstractButton would otherwise accept
// its whole rectangle.
bool OfflineActionButton::hitButton(const QPoint &pos) const
{
    return buttonRect().contains(pos);
}

QString OfflineActionButton::shownLabel() const
{
    // Takes off the padding of 12 at both sides, the icon of 18 and the gap of 8, so a face of 180
    // leaves 130 for the label.
    const qreal room = buttonRect().width() - 2 * 12 - 18 - 8;
    return QFontMetricsF(m_font).elidedText(text(), Qt::ElideRight, room);
}

void OfflineActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = buttonRect();
    PaintEffects::paintShadow(p, box, 14, BoxShadow{Colors::withOpacity(QColor(0xFFFF6B6B), 0.25), QPointF(0, 4), 8, 0});
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0xFFFF6B6B));
    g.setColorAt(1, QColor(0xFFFF8E53));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, 14, 14);
    if (isDown()) {
        p.setBrush(Colors::withOpacity(Qt::white, 0.15));
        p.drawRoundedRect(box, 14, 14);
    }
    const QString shown = shownLabel();
    // Measured on the shortened label, so icon and text are centred as one block. With a face of
    // 180 and a text of 94 the block is 120 wide and starts at 40: the icon at 40 and the text at
    // 66, or from right to left the text at 40 and the icon at 142.
    const qreal textWidth = QFontMetricsF(m_font).horizontalAdvance(shown);
    const qreal content = 18 + 8 + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal start = box.center().x() - content / 2;
    Icons::paint(p, QRectF(rtl ? start + content - 18 : start, box.center().y() - 9, 18, 18), m_icon, Qt::white);
    p.setFont(m_font);
    p.setPen(Qt::white);
    p.drawText(QRectF(rtl ? start : start + 26, box.top(), textWidth + 1, box.height()), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

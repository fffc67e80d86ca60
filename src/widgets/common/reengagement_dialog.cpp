/*
 * Builds a rounded panel with a picture, a title, a message and two buttons, and hands the
 * reader's choice to the route that shows it. The content sits in a transparent scroll area, while
 * the dialog paints the panel and its shadow beneath. The outer layout's margins are the shared
 * measure: they leave room for the shadow, sizeHint() adds them and panelRect() takes them off
 * again. The look depends on one flag set at construction.
 */
#include "widgets/common/reengagement_dialog.h"

#include "l10n/app_localizations.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "toolkit/route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal kRadius = 24;
constexpr int kPictureHeight = 150;
const QString kPicture = QStringLiteral(":/assets/images/sad_mascot.png");
const QString kHeart = QStringLiteral("round/favorite");

// The colour the picture fades into. The dark one equals the first stop of the panel's gradient in
// paintEvent(), so the two have to change together.
QColor dialogColour(bool papercraft)
{
    return papercraft ? QColor(Qt::white) : QColor(0x1A, 0x1A, 0x2E);
}

// The picture across the top, or its stand-in box with a heart, fading into the dialog.
class DialogPicture : public QWidget
{
public:
    DialogPicture(bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_papercraft(papercraft)
        , m_picture(kPicture)
    {
        setFixedHeight(kPictureHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        const QRectF r = rect();
        // The clip reaches 24 below the widget, so only the top corners come out round: at height
        // 150 the lower curves begin at 150, just out of sight.
        clip.addRoundedRect(r.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        p.setClipPath(clip);
        if (!m_picture.isNull()) {
            // Scaled to cover the box, then centred so that the excess is cut evenly. A square
            // picture in a box 400 wide becomes 400 × 400 and is drawn from y = (150 - 400) / 2 =
            // -125.
            const QPixmap scaled = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawPixmap(QPointF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0), scaled);
        } else {
            p.fillRect(r, m_papercraft ? QColor(0xD7, 0xCC, 0xC8) : QColor(0x2A, 0x2A, 0x4E));
            QColor heart = m_papercraft ? QColor(0xA1, 0x88, 0x7F) : QColor(255, 255, 255, 61);
            Icons::paint(p, QRectF(r.center() - QPointF(40, 40), QSizeF(80, 80)), kHeart, heart);
        }
        // Covers the last 60 pixels, from 90 to 150. Both stops have the same colour, so only the
        // opacity rises.
        QLinearGradient fade(0, height() - 60, 0, height());
        QColor from = dialogColour(m_papercraft);
        from.setAlpha(0);
        fade.setColorAt(0, from);
        fade.setColorAt(1, dialogColour(m_papercraft));
        p.fillRect(QRectF(0, height() - 60, width(), 60), fade);
    }

private:
    bool m_papercraft;
    QPixmap m_picture;
};

class HeartIcon : public QWidget
{
public:
    HeartIcon(QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Icons::paint(p, rect(), kHeart, m_colour);
    }

private:
    QColor m_colour;
};

// Writes a colour for a style sheet with the alpha on QColor's scale of 0 to 255.
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

ReengagementDialog::ReengagementDialog(const AppLocalizations &texts, const QString &themeName,
                                       const QString &languageCode, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(themeName == QLatin1String("papercraft"))
{
    const bool rtl = languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar");
    // Child widgets inherit this, so the heart stands before the title in either direction: at its
    // left, or at its right for these two languages.
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    // When the window is too low for the content, the body scrolls and the buttons can still be
    // reached.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An opaque fill here would hide the panel that the dialog paints underneath.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    outer->addWidget(scroll);

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("reengagementBody"));
    scroll->setWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DialogPicture(m_papercraft, m_body));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(24, 8, 24, 24);
    // The layouts add no spacing of their own; the gaps between the parts are the explicit
    // addSpacing() calls.
    content->setSpacing(0);
    column->addLayout(content);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // Together with the stretch after the title, this keeps heart and title centred as a pair.
    titleRow->addStretch();
    titleRow->addWidget(new HeartIcon(m_papercraft ? QColor(0x6D, 0x4C, 0x41) : QColor(0xFF, 0x6B, 0x6B), m_body));
    m_title = new QLabel(texts.reengagementDialogTitle(), m_body);
    // Keeps QLabel from guessing the format, so a translated title with angle brackets is shown as
    // written.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(m_papercraft ? QColor(0x3E, 0x27, 0x23) : QColor(Qt::white))));
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    content->addLayout(titleRow);
    content->addSpacing(16);

    // Line height 1.5 through the document's own line spacing.
    const QColor messageColour = m_papercraft ? QColor(0x5D, 0x40, 0x37) : QColor(255, 255, 255, 179);
    m_message = new QLabel(m_body);
    // The line height needs rich text, so the message is escaped before it goes into the markup;
    // otherwise a "<" or "&" in a translation could be read as HTML.
    m_message->setTextFormat(Qt::RichText);
    m_message->setText(QStringLiteral("<div style=\"line-height:150%;\">%1</div>")
                           .arg(texts.reengagementDialogMessage().toHtmlEscaped()));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    QFont messageFont = font();
    messageFont.setPixelSize(14);
    m_message->setFont(messageFont);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(messageColour)));
    content->addWidget(m_message);
    content->addSpacing(20);

    m_allow = new QPushButton(texts.reengagementDialogAllow(), m_body);
    m_allow->setCursor(Qt::PointingHandCursor);
    m_allow->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; padding: 14px 0px;"
                       " font-size: 15px; font-weight: 600; }")
            .arg(rgba(m_papercraft ? QColor(0x5D, 0x40, 0x37) : QColor(0x61, 0xE4, 0xDC)),
                 rgba(m_papercraft ? QColor(Qt::white) : QColor(0, 0, 0, 222))));
    content->addWidget(m_allow);
    content->addSpacing(10);

    m_notNow = new QPushButton(texts.reengagementDialogNotNow(), m_body);
    m_notNow->setCursor(Qt::PointingHandCursor);
    m_notNow->setFlat(true);
    m_notNow->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                           " padding: 12px 0px; font-size: 14px; }")
                                .arg(rgba(m_papercraft ? QColor(0x8D, 0x6E, 0x63) : QColor(255, 255, 255, 138))));
    content->addWidget(m_notNow);

    // Both buttons end in answer() and differ only in the value they pass.
    connect(m_allow, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_notNow, &QPushButton::clicked, this, [this] { answer(false); });
}

// Takes the width the parent leaves and asks for the height the content needs at that width, since
// wrapped labels grow taller as they get narrower.
QSize ReengagementDialog::sizeHint() const
{
    // The dialog route leaves 40 on each side of the window.
    const QMargins margins = layout()->contentsMargins();
    const int room = parentWidget() ? parentWidget()->width() - 80 - margins.left() - margins.right() : kMaxWidth;
    // A parent 250 wide leaves 170 at most, which is raised to 200. std::clamp requires kMaxWidth
    // to be no less than 200.
    const int bodyWidth = std::clamp(room, 200, kMaxWidth);
    // The body is asked directly, because a scroll area limits its own size hint and could report
    // less than the full content.
    const int bodyHeight = m_body->hasHeightForWidth() ? m_body->heightForWidth(bodyWidth) : m_body->sizeHint().height();
    return {bodyWidth + margins.left() + margins.right(), bodyHeight + margins.top() + margins.bottom()};
}

QRectF ReengagementDialog::panelRect() const
{
    const QMargins m = layout()->contentsMargins();
    return QRectF(rect().marginsRemoved(m));
}

void ReengagementDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    // Painted before the panel, which then covers the part of the shadow that lies under it.
    PaintEffects::paintShadow(p, panel, kRadius, BoxShadow{QColor(0, 0, 0, 77), QPointF(0, 10), 20, 0});
    QPainterPath shape;
    // The same radius as the picture's clip, so their top corners coincide.
    shape.addRoundedRect(panel, kRadius, kRadius);
    if (m_papercraft) {
        p.fillPath(shape, Qt::white);
    } else {
        QLinearGradient gradient(panel.topLeft(), panel.bottomRight());
        gradient.setColorAt(0, QColor(0x1A, 0x1A, 0x2E));
        gradient.setColorAt(1, QColor(0x16, 0x21, 0x3E));
        p.fillPath(shape, gradient);
    }
}

// The choice travels only as the route's result; the dialog keeps no record of it. Outside a route
// a click has no effect.
void ReengagementDialog::answer(bool allowed)
{
    if (Route *route = Route::of(this))
        route->close(allowed);
}

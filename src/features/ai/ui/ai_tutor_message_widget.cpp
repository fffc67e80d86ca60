/*
 * Shows one chat message: avatar, bubble with rendered text, time and, for the tutor, a copy
 * button and suggestion chips. The constructor parses the content once and builds the child
 * widgets. placeAt() then computes all geometry for a given width, and heightForWidth(),
 * resizeEvent() and paintEvent() each call it, so the reserved height, the children and the
 * painted bubble agree. A change to the layout therefore belongs in placeAt().
 */
#include "features/ai/ui/ai_tutor_message_widget.h"

#include "config/app_fonts.h"
#include "features/ai/ai_tutor_constants.h"
#include "features/ai/suggestion_parser.h"
#include "features/ai/ui/ai_tutor_look.h"
#include "toolkit/icons.h"
#include "utils/clock.h"
#include "widgets/common/ai_markdown_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int kAvatar = 32;
constexpr int kGap = 8;
constexpr int kPadX = 16;
constexpr int kPadY = 12;
// Extra height below the tutor's text for the copy button. Together with kPadY it leaves 32 px,
// which holds the 24 px button, 4 px under it and 4 px above it.
constexpr int kCopyRoom = 20;
constexpr int kCopySide = 24;
constexpr int kCopiedMs = 2000;

} // namespace

AiTutorMessageWidget::AiTutorMessageWidget(AiTutorMessage message, QString languageCode, QString aiLanguageCode,
                                           bool showSuggestions, SuggestionTap onSuggestionTap, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_languageCode(std::move(languageCode))
    , m_aiLanguageCode(std::move(aiLanguageCode))
    , m_onSuggestionTap(std::move(onSuggestionTap))
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    // The row reads left to right in every language; only the text inside follows its own.
    setLayoutDirection(Qt::LeftToRight);

    const SuggestionParser::Parsed parsed = SuggestionParser::parse(m_message.content());
    m_text = parsed.text;
    // Only the tutor's messages offer suggestions; those parsed from a learner's message are
    // dropped.
    if (!learner())
        m_suggestions = parsed.suggestions;

    // The fallback direction for the text: the app language for the learner, the AI language for
    // the tutor.
    const bool rtlDefault = AiTutorConstants::isRtl(learner() ? m_languageCode : m_aiLanguageCode);
    const Qt::LayoutDirection direction =
        AiMarkdown::resolveDirection(m_text, rtlDefault ? Qt::RightToLeft : Qt::LeftToRight);
    TextStyle style;
    style.color = AiTutorLook::white(0.9);
    // Right-to-left text gets its own family, a slightly larger size and more line height.
    if (direction == Qt::RightToLeft) {
        style.fontFamily = AppFonts::_pick(QStringLiteral("Vazirmatn"));
        style.fontSize = 14.5;
        style.height = 1.9;
    } else {
        style.fontFamily = AppFonts::card();
        style.fontSize = 14;
        style.height = 1.7;
    }
    m_view = new AiMarkdownText(m_text, style, AiTutorLook::linkBlue, direction, false, AiMarkup::full, this);

    if (!learner()) {
        m_copy = new QToolButton(this);
        m_copy->setObjectName(QStringLiteral("copyButton"));
        m_copy->setAutoRaise(true);
        m_copy->setCursor(Qt::PointingHandCursor);
        m_copy->setFocusPolicy(Qt::NoFocus);
        m_copy->setIconSize(QSize(14, 14));
        m_copy->setFixedSize(kCopySide, kCopySide);
        connect(m_copy, &QToolButton::clicked, this, [this] { copyToClipboard(); });
        updateCopyIcon();
    }

    m_time = new QLabel(this);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(AiTutorLook::font(10));
    QPalette pal = m_time->palette();
    pal.setColor(QPalette::WindowText, AiTutorLook::white(0.3));
    m_time->setPalette(pal);
    m_time->setText(timeText());

    if (!m_suggestions.isEmpty()) {
        // Chips are built even if they start hidden, so setShowSuggestions() only has to switch
        // their visibility.
        m_chips = new AiTutorWrap(8, false, this);
        const bool rtl = AiTutorConstants::isRtl(m_aiLanguageCode);
        m_chips->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        for (const QString &s : m_suggestions) {
            auto *chip = new AiTutorChip(s, 12, rtl, false);
            // The string is captured by value, since the loop variable is only a reference.
            connect(chip, &QAbstractButton::clicked, this, [this, s] {
                if (m_onSuggestionTap)
                    m_onSuggestionTap(s);
            });
            m_chips->add(chip);
        }
    }
    // Comes last because it can lay the widget out at once, and placeAt() reads the text view, the
    // time label and the chips.
    setShowSuggestions(showSuggestions);
}

void AiTutorMessageWidget::setShowSuggestions(bool show)
{
    m_showSuggestions = show;
    if (m_chips)
        m_chips->setVisible(show);
    updateGeometry();
    if (width() > 0)
        resizeEvent(nullptr);
}

bool AiTutorMessageWidget::showsSuggestions() const
{
    return m_chips && m_showSuggestions;
}

QStringList AiTutorMessageWidget::chipTexts() const
{
    QStringList out;
    if (showsSuggestions())
        for (QWidget *w : m_chips->items())
            out << static_cast<AiTutorChip *>(w)->text();
    return out;
}

QList<QWidget *> AiTutorMessageWidget::chips() const
{
    return showsSuggestions() ? m_chips->items() : QList<QWidget *>();
}

QString AiTutorMessageWidget::timeText() const
{
    return m_message.timestamp().toString(QStringLiteral("HH:mm"));
}

Qt::LayoutDirection AiTutorMessageWidget::contentDirection() const
{
    return m_view->contentDirection();
}

// Computes every rectangle for one width without moving anything. The order matters: the text
// width fixes the bubble, the bubble fixes the time label, and the label's bottom fixes the chips.
AiTutorMessageWidget::Placement AiTutorMessageWidget::placeAt(int width) const
{
    Placement p;
    const int windowWidth = window() ? window()->width() : width;
    const double share = windowWidth > 600 ? 0.85 : 0.8;
    // The share is of the window, the second limit of this widget. With a window of 400 and a
    // width of 380 it is min(320, 340) = 320, leaving 288 for text. The lower bound of 72 keeps a
    // usable bubble in very narrow places.
    const int bubbleMax = qMax(kPadX * 2 + 40, qMin(int(windowWidth * share), width - kAvatar - kGap));
    const int textMax = bubbleMax - 2 * kPadX;
    // A short text shrinks the bubble to its own width instead of filling the maximum.
    int textW = qMin(textMax, int(m_view->idealWidth(textMax)));
    if (!learner())
        textW = qMax(textW, kCopySide + 8);
    textW = qMax(textW, 8);
    const int textH = m_view->heightForWidth(textW);
    const int bubbleW = textW + 2 * kPadX;
    const int bubbleH = textH + 2 * kPadY + (learner() ? 0 : kCopyRoom);

    if (learner()) {
        p.avatar = QRect(width - kAvatar, 0, kAvatar, kAvatar);
        // The learner's bubble grows leftwards from the avatar: at width 380 the avatar starts at
        // 348, and a bubble of 200 starts at 140.
        p.bubble = QRect(p.avatar.left() - kGap - bubbleW, 0, bubbleW, bubbleH);
    } else {
        p.avatar = QRect(0, 0, kAvatar, kAvatar);
        p.bubble = QRect(kAvatar + kGap, 0, bubbleW, bubbleH);
    }
    p.text = QRect(p.bubble.left() + kPadX, kPadY, textW, textH);
    if (!learner()) {
        // The button's corner follows the app language, not the language of the answer.
        const bool left = AiTutorConstants::isRtl(m_languageCode);
        // QRect::right() is the last pixel inside, hence the + 1. A bubble from 40 with width 200
        // has right() = 239, so the button starts at 210, ends at 233 and leaves 6 px.
        const int x = left ? p.bubble.left() + 6 : p.bubble.right() - 6 - kCopySide + 1;
        p.copy = QRect(x, p.bubble.bottom() - 4 - kCopySide + 1, kCopySide, kCopySide);
    }
    const QSize timeSize = m_time->sizeHint();
    // bottom() + 1 is the first row below the bubble, then come 4 px of gap.
    const int timeY = p.bubble.bottom() + 1 + 4;
    p.time = learner() ? QRect(p.bubble.right() - timeSize.width() + 1, timeY, timeSize.width(), timeSize.height())
                       : QRect(p.bubble.left(), timeY, timeSize.width(), timeSize.height());
    p.height = p.time.bottom() + 1;
    if (showsSuggestions()) {
        // As wide as the chips need, so that right-to-left chips stay by the bubble.
        const int chipsW = qMin(bubbleMax, m_chips->naturalWidth());
        const int chipsH = m_chips->heightForWidth(chipsW);
        p.chips = QRect(p.bubble.left(), p.height + 8, chipsW, chipsH);
        // Hidden chips add nothing, so the height ends at the time label unless this branch runs.
        p.height = p.chips.bottom() + 1;
    }
    return p;
}

int AiTutorMessageWidget::heightForWidth(int width) const
{
    return placeAt(width).height;
}

QSize AiTutorMessageWidget::sizeHint() const
{
    // The height depends on the width, so the hint uses the parent's width when there is one, else
    // 360.
    const int w = parentWidget() && parentWidget()->width() > 0 ? parentWidget()->width() : 360;
    return {w, heightForWidth(w)};
}

QSize AiTutorMessageWidget::minimumSizeHint() const
{
    return {kAvatar * 3, kAvatar};
}

void AiTutorMessageWidget::resizeEvent(QResizeEvent *)
{
    const Placement p = placeAt(width());
    m_bubbleRect = p.bubble;
    m_view->setGeometry(p.text);
    if (m_copy)
        m_copy->setGeometry(p.copy);
    m_time->setGeometry(p.time);
    if (m_chips && showsSuggestions())
        m_chips->setGeometry(p.chips);
    update();
}

void AiTutorMessageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Placement p = placeAt(width());
    AiTutorLook::paintAvatar(painter, p.avatar, learner());

    // Top corners 20; at the bottom the avatar's side 6, the other 20.
    const QRectF r = QRectF(p.bubble).adjusted(0.75, 0.75, -0.75, -0.75);
    const qreal big = 20, small = 6;
    const qreal bl = learner() ? big : small;
    const qreal br = learner() ? small : big;
    QPainterPath shape;
    // The outline runs clockwise from the top left. arcTo() counts angles counter-clockwise from
    // three o'clock, so every corner sweeps by -90.
    shape.moveTo(r.left() + big, r.top());
    shape.lineTo(r.right() - big, r.top());
    shape.arcTo(QRectF(r.right() - 2 * big, r.top(), 2 * big, 2 * big), 90, -90);
    shape.lineTo(r.right(), r.bottom() - br);
    shape.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    shape.lineTo(r.left() + bl, r.bottom());
    shape.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    shape.lineTo(r.left(), r.top() + big);
    shape.arcTo(QRectF(r.left(), r.top(), 2 * big, 2 * big), 180, -90);
    shape.closeSubpath();

    QLinearGradient fill(r.topLeft(), r.bottomRight());
    if (learner()) {
        fill.setColorAt(0, QColor(0xFF0EA5C6));
        fill.setColorAt(1, QColor(0xFF0E7490));
        painter.fillPath(shape, fill);
    } else {
        fill.setColorAt(0, QColor(59, 130, 246, 56));
        fill.setColorAt(1, QColor(99, 102, 241, 36));
        painter.fillPath(shape, fill);
        painter.strokePath(shape, QPen(QColor(96, 165, 250, 90), 1.5));
    }
}

void AiTutorMessageWidget::copyToClipboard()
{
    // Copies the parsed text given to the view, without the suggestions.
    QGuiApplication::clipboard()->setText(m_text);
    m_copied = true;
    updateCopyIcon();
    // Turns null if the message is destroyed before the wait ends.
    QPointer<AiTutorMessageWidget> self(this);
    // Any wait's end clears the mark, also that of an earlier tap.
    ClockUtil::singleShot(kCopiedMs, this, [self] {
        if (!self)
            return;
        // With taps at 0 and 1500 ms the mark goes at 2000 ms, and the second wait, ending at 3500
        // ms, finds nothing left to clear.
        self->m_copied = false;
        self->updateCopyIcon();
    });
}

void AiTutorMessageWidget::updateCopyIcon()
{
    // The learner's messages have no copy button.
    if (!m_copy)
        return;
    m_copy->setIcon(QIcon(Icons::pixmap(m_copied ? QStringLiteral("round/check") : QStringLiteral("round/content_copy"),
                                        QSizeF(14, 14), m_copied ? QColor(Qt::white) : AiTutorLook::white(0.55), 2.0)));
    // Each state replaces the whole style sheet, so the hover colour applies only while the mark
    // is off. The radius of 12 is half of kCopySide and makes the button round.
    m_copy->setStyleSheet(m_copied ? QStringLiteral("QToolButton{background:#22C55E;border:none;border-radius:12px;}")
                                   : QStringLiteral("QToolButton{background:rgba(255,255,255,18);border:none;border-radius:12px;}"
                                                    "QToolButton:hover{background:rgba(255,255,255,40);}"));
}

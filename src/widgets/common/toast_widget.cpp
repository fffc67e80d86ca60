/*
 * Builds a toast from a gradient pill that holds a label and an optional icon, and sizes it to its
 * text. The constructor sets up the parts once; placeIn() does all measuring and may be called
 * again for another host size. It works in three coordinate systems: icon and label within the
 * pill, the pill within the toast, and the answered rectangle within the host. It does not move
 * the toast itself, so the caller must apply that rectangle.
 */
#include "widgets/common/toast_widget.h"

#include "services/text.h"
#include "utils/colors.h"
#include "widgets/common/toast_icon.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIconGap = 8;
constexpr qreal kRadius = 24;

class Pill : public QWidget
{
public:
    using QWidget::QWidget;
    double opacity = 0.9;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, Colors::atOpacity(QColor(0xFF9B4DFF), opacity));
        gradient.setColorAt(1, Colors::atOpacity(QColor(0xFF4D9BFF), opacity));
        QPainterPath path;
        // Qt limits a corner radius to half the side, so a pill 40 high is rounded by 20
        // vertically, not 24.
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        p.fillPath(path, gradient);
    }
};

} // namespace

ToastWidget::ToastWidget(const QString &text, ToastIcon icon, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);

    m_pill = new Pill(this);
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (icon != ToastIcon::none)
        m_icon = new ToastIconWidget(icon, m_pill);

    m_label = new QLabel(m_pill);
    m_label->setTextFormat(Qt::PlainText); // server and user texts are never markup
    m_label->setText(text);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setLayoutDirection(TextService::getTextDirection(text));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its own rule, so no style sheet of the window paints behind the text or recolours it.
    m_label->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: white; }"));
}

QRect ToastWidget::placeIn(const QSize &hostSize)
{
    const ToastGeometry g = toastGeometry(QSizeF(hostSize));
    m_geometry = g;

    QFont font = m_label->font();
    font.setPixelSize(qRound(g.fontSize));
    font.setWeight(QFont::Medium);
    // The font must be set before heightForWidth() below, which measures with the label's current
    // font.
    m_label->setFont(font);

    const int padH = qRound(g.paddingH);
    const int padV = qRound(g.paddingV);
    const int iconRoom = m_icon ? ToastIconWidget::kSize + kIconGap : 0;
    const int maxPill = qMax(0, qRound(g.bandWidth));
    // Stays at least 1, so that a very narrow host still gives a usable width to measure with.
    const int maxText = qMax(1, maxPill - 2 * padH - iconRoom);
    // Text that fits on its lines is as wide as its widest line; text that wraps takes all the
    // room there is.
    const QFontMetrics metrics(font);
    int widest = 0;
    // Line breaks in the text are measured apart; the extra pixel leaves each line a little slack
    // before it would wrap.
    for (const QString &line : m_label->text().split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line) + 1);
    const int textWidth = qMin(maxText, widest);
    const int textHeight = m_label->heightForWidth(textWidth);
    const int contentHeight = qMax(m_icon ? ToastIconWidget::kSize : 0, textHeight);

    // With a band of 300, side padding of 16, an icon and text 151 wide, the pill is 32 + 28 + 151
    // = 211 wide and stands (300 - 211) / 2 = 44 into the band. A full-width pill takes the whole
    // band.
    const int pillWidth = g.fullWidth ? maxPill : qMin(maxPill, 2 * padH + iconRoom + textWidth);
    const int pillHeight = contentHeight + 2 * padV;
    const int pillLeft = qRound(g.bandLeft) + (g.fullWidth ? 0 : (maxPill - pillWidth) / 2);
    // The offset runs from the host's bottom edge to the pill's, not to the edge of the shadow
    // margin.
    const int pillTop = hostSize.height() - qRound(g.bottomOffset) - pillHeight;

    // Room around the pill for its shadow.
    const int margin = qCeil(2 * g.shadowBlur + g.shadowDy);
    static_cast<Pill *>(m_pill)->opacity = g.gradientOpacity;
    m_pill->setGeometry(margin, margin, pillWidth, pillHeight);
    // Reuses the effect of an earlier call; the pill owns it.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(m_pill->graphicsEffect());
    if (!shadow) {
        shadow = new QGraphicsDropShadowEffect(m_pill);
        m_pill->setGraphicsEffect(shadow);
    }
    shadow->setColor(QColor(0, 0, 0, qRound(255 * g.shadowOpacity)));
    shadow->setOffset(0, g.shadowDy);
    shadow->setBlurRadius(g.shadowBlur);

    // The icon leads the row in the text's reading direction: at its right in right to left.
    const int rowLeft = (pillWidth - iconRoom - textWidth) / 2;
    // The row of icon, gap and text is centred as one. In the 211 wide pill it starts at 16: left
    // to right, the icon is at 16 and the text at 44; right to left, the text is at 16 and the
    // icon at 175.
    const bool rtl = m_label->layoutDirection() == Qt::RightToLeft;
    if (m_icon)
        m_icon->move(rtl ? rowLeft + textWidth + kIconGap : rowLeft, (pillHeight - ToastIconWidget::kSize) / 2);
    m_label->setGeometry(rtl ? rowLeft : rowLeft + iconRoom, (pillHeight - textHeight) / 2, textWidth, textHeight);

    // Grown by the margin on every side, so that the pill, at (margin, margin) inside the toast,
    // lands on pillLeft and pillTop in the host.
    return QRect(pillLeft - margin, pillTop - margin, pillWidth + 2 * margin, pillHeight + 2 * margin);
}

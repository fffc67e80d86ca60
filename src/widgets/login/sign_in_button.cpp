/*
 * Paints a rounded sign-in button and swaps its whole content for a spinner while it is busy.
 * setBusy is the switch: it sets the enabled state and runs or stops a 0 to 1 animation, whose
 * ticks ask for repaints and whose value paintEvent reads as the spinner's turn. When idle,
 * paintEvent lays out mark and label as one centred row.
 */
#include "widgets/login/sign_in_button.h"

#include "utils/colors.h"
#include "widgets/login/entry_art.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kMinHeight = 51;
constexpr double kRadius = 22;
constexpr int kGap = 10;

} // namespace

SignInButton::SignInButton(Provider provider, QWidget *parent)
    : QAbstractButton(parent)
    , m_provider(provider)
    , m_turn(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(kMinHeight);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(1.0);
    m_turn->setDuration(900);
    // A loop count of -1 repeats the 900 ms turn until setBusy(false) stops it.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void SignInButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    // Leaving the busy state enables the button, whatever disabled it before.
    setEnabled(!busy);
    if (busy)
        m_turn->start();
    else
        m_turn->stop();
    update();
}

QSize SignInButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Counts the larger mark (24) and 48 of side room. paintEvent keeps only 32 clear, so a label
    // 100 wide gives a hint of 182 and at least 116 of room: no shrinking.
    return QSize(24 + kGap + metrics.horizontalAdvance(text()) + 48, qMax(kMinHeight, metrics.height() + 26));
}

QSize SignInButton::minimumSizeHint() const
{
    return QSize(120, kMinHeight);
}

void SignInButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool google = m_provider == Provider::google;
    const QColor background = google ? QColor(0xFFFFB347) : QColor(0xFFE0E0E0);
    const QColor foreground = google ? QColor(Qt::white) : QColor(Qt::black);
    QColor fill = isEnabled() ? background : Colors::withOpacity(background, 0.7);
    if (isEnabled() && isDown())
        fill = fill.darker(108);
    else if (isEnabled() && underMouse())
        fill = fill.lighter(106);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    if (hasFocus()) {
        p.setPen(QPen(Colors::withOpacity(EntryArt::kAccent, 0.9), 2));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the 2 px ring inside the widget, and the smaller radius keeps it
        // parallel to the pill's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }

    if (m_busy) {
        const QRectF box(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
        EntryArt::paintSpinner(p, box, foreground, 2, m_turn->currentValue().toDouble());
        return;
    }

    // Mark and label centred as one row, in the reading direction; a long label shrinks to fit.
    const double markSize = google ? 20 : 24;
    QFont labelFont = font();
    QFontMetricsF metrics(labelFont);
    const double room = width() - 32 - markSize - kGap;
    while (metrics.horizontalAdvance(text()) > room && labelFont.pixelSize() > 10) {
        labelFont.setPixelSize(labelFont.pixelSize() - 1);
        metrics = QFontMetricsF(labelFont);
    }
    const double labelWidth = qMin(metrics.horizontalAdvance(text()), room);
    const double rowWidth = markSize + kGap + labelWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double start = (width() - rowWidth) / 2;
    // With a width of 300, a mark of 20 and a label of 120, the row is 150 wide and starts at 75.
    // The mark sits at 75 and the label at 105; right to left, the label sits at 75 and the mark
    // at 205.
    const double markX = rtl ? start + labelWidth + kGap : start;
    const double labelX = rtl ? start : start + markSize + kGap;
    const QRectF mark(markX, (height() - markSize) / 2, markSize, markSize);
    if (google)
        EntryArt::paintGoogleMark(p, mark, foreground);
    else
        EntryArt::paintAppleMark(p, mark, foreground);
    p.setFont(labelFont);
    p.setPen(foreground);
    p.drawText(QRectF(labelX, 0, labelWidth, height()), Qt::AlignCenter, text());
}

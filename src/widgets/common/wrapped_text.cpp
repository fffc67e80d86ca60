/*
 * Lays out one text, paints it and answers size questions from kept layouts, so a width asked
 * about again soon needs no new shaping. heightForWidth and paintEvent get their lines from
 * laidAt, which prefers the unwrapped layout and otherwise searches a small list ordered by last
 * use. A change of text, alignment, font or direction calls forget, which drops the layouts; the
 * colour is applied while painting and needs only a repaint. The caches are mutable because const
 * size queries fill them.
 */
#include "widgets/common/wrapped_text.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A layout asks about the width it offers, the width it settles on and sometimes one between.
constexpr std::size_t kWidthsKept = 4;

} // namespace

WrappedText::WrappedText(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    forget();
}

void WrappedText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void WrappedText::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped: painting starts at the top of the contents whatever was passed.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    forget();
}

void WrappedText::forget()
{
    m_oneLine.reset();
    m_wrapped.clear();
    // The size hints depend on the text, so the parent layout has to ask again; a repaint alone
    // would keep the old geometry.
    updateGeometry();
    update();
}

void WrappedText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        forget();
    QWidget::changeEvent(event);
}

// A width of INT_MAX means no wrapping, and stays in the result as the mark by which paintEvent
// knows the single-line layout.
std::unique_ptr<WrappedText::Laid> WrappedText::lay(int width) const
{
    auto laid = std::make_unique<Laid>();
    laid->width = width;
    QString text = m_text;
    // QTextLayout breaks at the line separator, not at a newline, so a text with a newline has two
    // lines even when it is not wrapped.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laid->layout = std::make_unique<QTextLayout>(text, font());
    // The layout aligns by sides, not by reading direction.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), m_alignment));
    option.setTextDirection(layoutDirection());
    option.setWrapMode(width == INT_MAX ? QTextOption::ManualWrap : QTextOption::WordWrap);
    laid->layout->setTextOption(option);
    laid->layout->setCacheEnabled(true);
    const double leading = QFontMetricsF(font()).leading();
    double y = 0;
    laid->layout->beginLayout();
    for (QTextLine line = laid->layout->createLine(); line.isValid(); line = laid->layout->createLine()) {
        // A line is laid out only when told its room; the single line gets all there is.
        if (width == INT_MAX)
            line.setNumColumns(INT_MAX);
        else
            line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        laid->widest = std::max(laid->widest, line.naturalTextWidth());
    }
    laid->layout->endLayout();
    // Leading belongs between lines, so the one added after the last comes off: three lines of 16
    // with a leading of 2 end at 54 and give 52.
    laid->height = std::max(0.0, y - leading);
    // An empty text still produces one line with a height, which must not take up room.
    if (m_text.isEmpty())
        laid->height = 0;
    return laid;
}

const WrappedText::Laid &WrappedText::oneLine() const
{
    if (!m_oneLine)
        m_oneLine = lay(INT_MAX);
    return *m_oneLine;
}

const WrappedText::Laid &WrappedText::laidAt(int width) const
{
    const Laid &single = oneLine();
    // Rounded up, so a text 99.3 wide needs 100 pixels and is wrapped at 99.
    if (std::ceil(single.widest) <= width)
        return single;
    const auto kept = std::find_if(m_wrapped.begin(), m_wrapped.end(), [width](const auto &l) { return l->width == width; });
    if (kept != m_wrapped.end()) {
        // A hit moves to the back, which leaves the least recently used layout in front, the next
        // to be dropped. Only the pointers move, so the layouts stay where they are.
        std::rotate(kept, kept + 1, m_wrapped.end());
        return *m_wrapped.back();
    }
    if (m_wrapped.size() >= kWidthsKept)
        m_wrapped.erase(m_wrapped.begin());
    // The returned reference lasts until its layout is dropped or forget runs, so it is used
    // before further widths are asked about.
    m_wrapped.push_back(lay(std::max(1, width)));
    return *m_wrapped.back();
}

int WrappedText::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return int(std::ceil(laidAt(width - m.left() - m.right()).height)) + m.top() + m.bottom();
}

QSize WrappedText::sizeHint() const
{
    // As wide as the text on one line, up to forty average characters: the layout gives the
    // real width.
    const QMargins m = contentsMargins();
    const int natural = int(std::ceil(oneLine().widest));
    // With a text 700 wide and an average character of 7, the hint is 280 and the height is that
    // of the wrapped lines.
    const int width = std::min(natural, QFontMetrics(font()).averageCharWidth() * 40);
    return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
}

QSize WrappedText::minimumSizeHint() const
{
    // Any width will do: the lines break wherever they must.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), int(std::ceil(QFontMetricsF(font()).height())) + m.top() + m.bottom());
}

void WrappedText::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    const QRect area = contentsRect();
    const Laid &laid = laidAt(area.width());
    QPainter p(this);
    p.setPen(m_color);
    // The single-line layout has no line width, so it is placed by hand.
    double x = area.left();
    // Wrapped layouts were given a line width, so their lines are already aligned within it.
    if (laid.width == INT_MAX) {
        const Qt::Alignment visual = QStyle::visualAlignment(layoutDirection(), m_alignment);
        if (visual & Qt::AlignHCenter)
            x += (area.width() - laid.widest) / 2;
        else if (visual & Qt::AlignRight)
            x += area.width() - laid.widest;
    }
    laid.layout->draw(&p, QPointF(x, area.top()));
}

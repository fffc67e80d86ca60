/*
 * Lays out and paints a chart's legend in one of three forms: a centred row of dots, wrapping
 * pills, or a column of swatches with elided labels. Setters store their state and ask for a
 * repaint, and for a new layout where sizes can change. Measuring is put off: entrySizes() fills
 * m_sizes and m_textWidths on first need, and the size hints, entryRects() and the painting share
 * them. For pills, heightForWidth() and paintEvent() both rely on entryRects(), so the height
 * asked for matches the rows drawn. When painting, the column form wins over the style and leaves
 * the values out.
 */
#include "widgets/common/charts/chart_legend.h"

#include "toolkit/appearance.h"
#include "widgets/common/stretched_box.h"
#include "widgets/common/theme_look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDot = 8;
// Used after the dot, between label and value, and after a column's swatch.
constexpr double kDotGap = 6;
constexpr double kEntryGap = 16;
// Pills: their inner room, the gap between them and between their rows.
constexpr double kPillPadX = 10;
constexpr double kPillPadY = 6;
constexpr double kPillGap = 12;
constexpr double kRowGap = 8;
// Column rows: the swatch and the gap between rows.
constexpr double kSwatch = 10;
constexpr double kSwatchRadius = 2;
constexpr double kColumnRowGap = 4;

QFont legendFont()
{
    return ThemeLooks::font(11);
}

QFont valueFont()
{
    return ThemeLooks::font(11, QFont::Bold);
}

QColor withAlpha(QColor c, double a)
{
    // Scales the alpha the colour already has: 0.5 at 0.3 gives 0.15.
    c.setAlphaF(c.alphaF() * a);
    return c;
}

} // namespace

ChartLegend::ChartLegend(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The cached sizes are not cleared here: entrySizes() compares the legend font and measures
    // again when it differs.
    Appearance::follow(this, [this] {
        updateGeometry();
        update();
    });
}

void ChartLegend::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
    // Needed even for as many entries as before: entrySizes() notices a new count or font, but not
    // new texts.
    m_sizes.clear();
    updateGeometry();
    update();
}

void ChartLegend::setStyle(Style style)
{
    m_style = style;
    m_sizes.clear();
    // Changes the current policy in place, so the vertical policy set by setColumn() stays. Only
    // pills wrap, so only their height depends on the width.
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(style == Style::pills);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void ChartLegend::setChartPalette(std::optional<ChartPalette> palette)
{
    m_palette = std::move(palette);
    update();
}

void ChartLegend::setColumn(bool column)
{
    m_column = column;
    setSizePolicy(QSizePolicy::Preferred, column ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
    update();
}

QString ChartLegend::shownLabel(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return QString();
    if (!m_column)
        return m_entries.at(index).label;
    const QFontMetricsF fm(legendFont());
    return fm.elidedText(m_entries.at(index).label, Qt::ElideRight, std::max(0.0, width() - kSwatch - kDotGap));
}

// Passes both text widths back in one QSizeF: width() is the label's width, height() the value's
// width. A label of 40 and a value of 20 need 8 + 6 + 40 + 6 + 20 = 80, and 100 as a pill.
QSizeF ChartLegend::entrySize(const Entry &e, QSizeF *textWidths) const
{
    const QFontMetricsF fm(legendFont());
    const double label = fm.horizontalAdvance(e.label);
    const double value = e.value.isEmpty() ? 0 : QFontMetricsF(valueFont()).horizontalAdvance(e.value);
    *textWidths = QSizeF(label, value);
    double width = kDot + kDotGap + label;
    if (!e.value.isEmpty())
        width += kDotGap + value;
    const double height = std::max(fm.height(), kDot);
    if (m_style == Style::pills)
        return {width + 2 * kPillPadX, height + 2 * kPillPadY};
    return {width, height};
}

const QList<QSizeF> &ChartLegend::entrySizes() const
{
    const QFont font = legendFont();
    // The font is compared as well, so a changed legend font renews the widths though the entries
    // stayed the same.
    if (m_sizes.size() != m_entries.size() || !(m_sizesFont == font)) {
        m_sizes.clear();
        m_textWidths.clear();
        for (const Entry &e : m_entries) {
            QSizeF widths;
            m_sizes.append(entrySize(e, &widths));
            m_textWidths.append(widths);
        }
        m_sizesFont = font;
    }
    return m_sizes;
}

const QList<QSizeF> &ChartLegend::textWidths() const
{
    // Called for its side effect: it refreshes both lists together.
    entrySizes();
    return m_textWidths;
}

QList<QRectF> ChartLegend::entryRects(int width) const
{
    const QList<QSizeF> &sizes = entrySizes();
    const double gap = m_style == Style::pills ? kPillGap : kEntryGap;
    // Rows in reading order, each centred; the dots style keeps one row.
    QList<QList<int>> rows(1);
    double used = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const double w = sizes.at(i).width();
        // An empty row takes any pill, so one wider than the widget still gets a place. At width
        // 200 with three pills of 90, two need 192; the third would need 294 and starts a new row.
        if (m_style == Style::pills && !rows.last().isEmpty() && used + gap + w > width) {
            rows.append(QList<int>());
            used = 0;
        }
        used += (rows.last().isEmpty() ? 0 : gap) + w;
        rows.last().append(i);
    }
    QList<QRectF> out(m_entries.size());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Half of the 4 that sizeHint() adds in the dots style.
    double y = m_style == Style::pills ? 0 : 2;
    for (const QList<int> &row : rows) {
        double rowWidth = 0;
        double rowHeight = 0;
        for (const int i : row) {
            const QSizeF s = sizes.at(i);
            rowWidth += (rowWidth > 0 ? gap : 0) + s.width();
            rowHeight = std::max(rowHeight, s.height());
        }
        // Negative when a row is wider than the widget, which then overflows evenly on both sides.
        double x = (width - rowWidth) / 2;
        for (const int i : row) {
            const QSizeF s = sizes.at(i);
            const double left = rtl ? width - x - s.width() : x;
            out[i] = QRectF(QPointF(left, y + (rowHeight - s.height()) / 2), s);
            x += s.width() + gap;
        }
        y += rowHeight + kRowGap;
    }
    return out;
}

QSize ChartLegend::sizeHint() const
{
    const QFontMetricsF fm(legendFont());
    if (m_column) {
        double widest = 0;
        for (const Entry &e : m_entries)
            widest = std::max(widest, kSwatch + kDotGap + fm.horizontalAdvance(e.label));
        const double row = std::max(fm.height(), kSwatch);
        // The max keeps an empty list from counting -1 gaps.
        const double height = m_entries.size() * row + std::max<qsizetype>(0, m_entries.size() - 1) * kColumnRowGap;
        return QSize(int(std::ceil(widest)), int(std::ceil(height)));
    }
    const double gap = m_style == Style::pills ? kPillGap : kEntryGap;
    double width = 0;
    double height = 0;
    // Pills too are hinted as a single row; wrapping is left to heightForWidth().
    for (const QSizeF &s : entrySizes()) {
        width += s.width();
        height = std::max(height, s.height());
    }
    width += gap * std::max<qsizetype>(0, m_entries.size() - 1);
    // Without entries, one line's height is still kept.
    if (height <= 0)
        height = std::max(QFontMetricsF(legendFont()).height(), kDot);
    return QSize(int(std::ceil(width)), int(std::ceil(height)) + (m_style == Style::pills ? 0 : 4));
}

QSize ChartLegend::minimumSizeHint() const
{
    // Dots never wrap, so a narrower widget could not hold the row.
    if (m_style == Style::dots)
        return sizeHint();
    double widest = 0;
    for (const QSizeF &s : entrySizes())
        widest = std::max(widest, s.width());
    // The widest pill sets the least width, and the height is that of the rows the pills wrap into
    // there.
    return QSize(int(std::ceil(widest)), heightForWidth(int(std::ceil(widest))));
}

int ChartLegend::heightForWidth(int width) const
{
    if (m_style == Style::dots)
        return sizeHint().height();
    double bottom = 0;
    for (const QRectF &r : entryRects(width))
        bottom = std::max(bottom, r.bottom());
    return int(std::ceil(bottom));
}

void ChartLegend::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = legendFont();
    const QFontMetricsF fm(font);
    const QFontMetricsF valueMetrics(valueFont());
    const ChartPalette palette = m_palette.value_or(ChartPalette::of(ThemeLooks::papercraft()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_column) {
        const double row = std::max(fm.height(), kSwatch);
        // Centres the rows in spare height; sizeHint() counts the column's own rows here.
        double y = (height() - sizeHint().height()) / 2.0;
        for (int i = 0; i < m_entries.size(); ++i) {
            const double swatchLeft = rtl ? width() - kSwatch : 0;
            p.setPen(Qt::NoPen);
            p.setBrush(m_entries.at(i).color);
            p.drawRoundedRect(QRectF(swatchLeft, y + (row - kSwatch) / 2, kSwatch, kSwatch), kSwatchRadius, kSwatchRadius);
            const double textWidth = std::max(0.0, width() - kSwatch - kDotGap);
            const double textLeft = rtl ? 0 : kSwatch + kDotGap;
            p.setPen(palette.text);
            p.drawText(QRectF(textLeft, y, textWidth, row), Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                       shownLabel(i));
            y += row + kColumnRowGap;
        }
        return;
    }
    const QList<QRectF> rects = entryRects(width());
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries.at(i);
        QRectF box = rects.at(i);
        if (m_style == Style::pills) {
            // Stretched from a small picture per colour and height: an antialiased pill costs
            // its paint more than its text does.
            const QRect area(qRound(box.left()), qRound(box.top()), qRound(box.width()), qRound(box.height()));
            // Half the height rounded up, plus one: 25 gives 14, enough to hold the whole round
            // end.
            const int corner = (area.height() + 1) / 2 + 1;
            // The key carries the colour with its alpha, so entries of different colours get
            // pictures of their own.
            StretchedBox::paint(p, area, QStringLiteral("legendPill:") + e.color.name(QColor::HexArgb), corner, corner,
                                [color = e.color](QPainter &q, const QRect &at) {
                                    q.setPen(QPen(withAlpha(color, 0.3), 1));
                                    q.setBrush(withAlpha(color, 0.1));
                                    // Inset by half the pen's width, so the outline stays inside
                                    // the box.
                                    const QRectF pill = QRectF(at).adjusted(0.5, 0.5, -0.5, -0.5);
                                    q.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
                                });
            box = box.adjusted(kPillPadX, 0, -kPillPadX, 0);
        }
        // Dot, label, value: from the reading start.
        double x = rtl ? box.right() : box.left();
        // Hands out boxes from the reading start and moves x past each one plus kDotGap, so the
        // calls must come in the order dot, label, value.
        const auto place = [&](double w) {
            const QRectF r(rtl ? x - w : x, box.top(), w, box.height());
            x += rtl ? -(w + kDotGap) : (w + kDotGap);
            return r;
        };
        const QRectF dot = place(kDot);
        p.setPen(Qt::NoPen);
        p.setBrush(e.color);
        p.drawEllipse(QRectF(dot.left(), dot.center().y() - kDot / 2, kDot, kDot));
        // The widths measured for the layout; each text is shaped once more, to be drawn.
        const QSizeF widths = textWidths().at(i);
        const auto drawAt = [&](const QRectF &r, const QFontMetricsF &metrics, double w, const QString &text) {
            const double left = r.left() + (r.width() - w) / 2;
            // drawText() takes a baseline here: with ascent 10, descent 4 and centre 20 the text's
            // top is 13 and its baseline 23.
            p.drawText(QPointF(left, r.center().y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent()), text);
        };
        p.setFont(font);
        p.setPen(palette.text);
        drawAt(place(widths.width() + 1), fm, widths.width(), e.label);
        if (!e.value.isEmpty()) {
            p.setFont(valueFont());
            // height() here is the value's width, as entrySize() packed it.
            drawAt(place(widths.height() + 1), valueMetrics, widths.height(), e.value);
        }
    }
}

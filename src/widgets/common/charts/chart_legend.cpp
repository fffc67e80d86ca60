#include "widgets/common/charts/chart_legend.h"

#include "toolkit/appearance.h"
#include "widgets/common/theme_look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kDot = 8;
constexpr double kDotGap = 6;
constexpr double kEntryGap = 16;
constexpr double kSwatch = 10;
constexpr double kSwatchRadius = 2;
constexpr double kRowGap = 4;

QFont legendFont()
{
    return ThemeLooks::font(11);
}

} // namespace

ChartLegend::ChartLegend(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Appearance::follow(this, [this] {
        updateGeometry();
        update();
    });
}

void ChartLegend::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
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

QSize ChartLegend::sizeHint() const
{
    const QFontMetricsF fm(legendFont());
    if (m_column) {
        double widest = 0;
        for (const Entry &e : m_entries)
            widest = std::max(widest, kSwatch + kDotGap + fm.horizontalAdvance(e.label));
        const double row = std::max(fm.height(), kSwatch);
        const double height = m_entries.size() * row + std::max<qsizetype>(0, m_entries.size() - 1) * kRowGap;
        return QSize(int(std::ceil(widest)), int(std::ceil(height)));
    }
    double width = 0;
    for (const Entry &e : m_entries)
        width += kDot + kDotGap + fm.horizontalAdvance(e.label);
    width += kEntryGap * std::max<qsizetype>(0, m_entries.size() - 1);
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(fm.height(), kDot))) + 4);
}

void ChartLegend::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = legendFont();
    p.setFont(font);
    const QFontMetricsF fm(font);
    const ChartPalette palette = m_palette.value_or(ChartPalette::of(ThemeLooks::papercraft()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_column) {
        const double row = std::max(fm.height(), kSwatch);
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
            y += row + kRowGap;
        }
        return;
    }
    const double total = sizeHint().width();
    double x = (width() - total) / 2;
    if (rtl)
        x = width() - x;
    const double mid = height() / 2.0;
    for (const Entry &e : m_entries) {
        const double textWidth = fm.horizontalAdvance(e.label);
        const double dotLeft = rtl ? x - kDot : x;
        p.setPen(Qt::NoPen);
        p.setBrush(e.color);
        p.drawEllipse(QRectF(dotLeft, mid - kDot / 2, kDot, kDot));
        const double textLeft = rtl ? dotLeft - kDotGap - textWidth : dotLeft + kDot + kDotGap;
        p.setPen(palette.text);
        p.drawText(QRectF(textLeft, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, e.label);
        const double step = kDot + kDotGap + textWidth + kEntryGap;
        x += rtl ? -step : step;
    }
}

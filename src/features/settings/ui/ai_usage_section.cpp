/*
 * Shows AI usage as a header with a refresh button above a column of tinted cards. Control runs in
 * a circle: the button asks the state to refresh, the state's changed signal calls rebuild(), and
 * rebuild() throws the old cards away and makes new ones from the state's data. The cards are
 * snapshots; they hold no link to the state, so new data, a new language or a new theme means
 * building them again. AiUsage::sectionsOf decides which sections exist, windowsCard() and
 * logCard() turn them into widgets, and the small painted classes at the top supply the card
 * background, bar, dot and panel arrangement.
 */
#include "features/settings/ui/ai_usage_section.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "utils/clock.h"
#include "utils/colors.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/charts/line_chart.h"
#include "widgets/common/elided_label.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace {

// Written as 0xAARRGGBB, but QColor ignores the alpha byte of a plain number and makes the colour
// opaque. Transparency is therefore applied where a colour is used, through the Colors helpers.
const QColor kViolet(0xFF8B5CF6);
const QColor kGreen(0xFF10B981);
const QColor kOrange(0xFFF97316);
const QColor kRed(0xFFEF4444);

// A rounded card tinted with its colour.
class TintedCard : public QWidget
{
public:
    TintedCard(QColor color, bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
        , m_papercraft(papercraft)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Colors::atOpacity(m_color, 0.25), 1));
        p.setBrush(Colors::atOpacity(m_color, m_papercraft ? 0.07 : 0.1));
        // The half-pixel inset keeps the one-pixel border sharp and inside the widget: a pen is
        // centred on its path, so for a width of 100 the path runs from 0.5 to 99.5 and the stroke
        // covers the pixels 0 to 1 and 99 to 100. Without it the outer half of the border would be
        // cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    QColor m_color;
    bool m_papercraft;
};

// A bar filled to a share, left to right in every language.
class UsageBar : public QWidget
{
public:
    // The share is clamped to 0 to 100 before it is stored, so use above a limit gives a full bar
    // and not one drawn past its end: 130 becomes 100. The "percent" property carries the clamped
    // value as well.
    UsageBar(double percent, QColor color, QColor track, int height, QWidget *parent)
        : QWidget(parent)
        , m_percent(std::clamp(percent, 0.0, 100.0))
        , m_color(color)
        , m_track(track)
    {
        setFixedHeight(height);
        setObjectName(QStringLiteral("usageBar"));
        setProperty("percent", m_percent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Half the height as radius gives fully round ends: a bar 4 pixels high has a radius of 2.
        const qreal r = height() / 2.0;
        p.setBrush(m_track);
        p.drawRoundedRect(QRectF(rect()), r, r);
        if (m_percent > 0) {
            p.setBrush(m_color);
            // The fill starts at x = 0 whatever the layout direction. At 25 percent of a bar 200
            // pixels wide it is 50 pixels long, laid over the track painted before it.
            p.drawRoundedRect(QRectF(0, 0, width() * m_percent / 100.0, height()), r, r);
        }
    }

private:
    double m_percent;
    QColor m_color, m_track;
};

class Dot : public QWidget
{
public:
    Dot(QColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// Side by side from kSideBySideWidth on, else one above the other.
class WindowPanels : public QWidget
{
public:
    explicit WindowPanels(QWidget *parent)
        : QWidget(parent)
        , m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
    {
        setObjectName(QStringLiteral("windowPanels"));
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(10);
    }
    // Equal stretch gives the panels the same share of the width when they stand side by side.
    // Aligning to the top keeps their first lines level when one panel is taller, as it is with
    // the extra line for a reached limit.
    void add(QWidget *panel) { m_layout->addWidget(panel, 1, Qt::AlignTop); }
    // Compares the stored direction, which stays LeftToRight even where Qt mirrors the row for a
    // right-to-left language.
    bool sideBySide() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Chosen again on each resize from the new width in the event: 520 gives a row, 519 a
        // column. Setting the direction that is already in force changes nothing, so a resize
        // within one range doesn't disturb the layout.
        m_layout->setDirection(event->size().width() >= AiUsageSection::kSideBySideWidth ? QBoxLayout::LeftToRight
                                                                                          : QBoxLayout::TopToBottom);
        QWidget::resizeEvent(event);
    }

private:
    QBoxLayout *m_layout;
};

QString periodText(const AppLocalizations &t, AiUsage::Period period)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a period is added. A value outside the enumeration falls through to an empty text.
    switch (period) {
    case AiUsage::Period::last24Hours: return t.aiUsageLast24Hours();
    case AiUsage::Period::last7Days: return t.aiUsageLast7Days();
    case AiUsage::Period::last30Days: return t.aiUsageLast30Days();
    }
    return QString();
}

// Fixed names for building object names such as "window_7d". They must not be translated, or a
// panel's name would change with the language; periodText() gives the words for the reader.
QString periodName(AiUsage::Period period)
{
    switch (period) {
    case AiUsage::Period::last24Hours: return QStringLiteral("24h");
    case AiUsage::Period::last7Days: return QStringLiteral("7d");
    case AiUsage::Period::last30Days: return QStringLiteral("30d");
    }
    return QString();
}

// Returns a chart without a parent, so the caller has to give it one. The first series is adjusted
// in place, which relies on LineChartSpec::sparkline having made at least one.
LineChart *sparkline(const QList<double> &points, const QColor &color)
{
    auto *chart = new LineChart;
    chart->setObjectName(QStringLiteral("sparkline"));
    chart->setFixedHeight(34);
    LineChartSpec spec = LineChartSpec::sparkline(points, color, 0.22);
    spec.series.first().width = 1.6;
    spec.series.first().fillOpacityAtBase = 0;
    const double top = points.isEmpty() ? 0 : *std::max_element(points.begin(), points.end());
    // A fifth of the peak is left free above the line, so it doesn't touch the upper edge: a peak
    // of 10 gives a scale up to 12. With no points, or with nothing but zeros, the scale ends at
    // 1, so that its range is never zero.
    spec.scale = ChartScale::stepped(0, top > 0 ? top * 1.2 : 1, 0);
    chart->setSpec(std::move(spec));
    return chart;
}

QString whole(qint64 value, const QString &language)
{
    return AiUsage::formatNumber(QString::number(value), language);
}

} // namespace

AiUsageSection::AiUsageSection(QWidget *parent)
    : QWidget(parent)
    , m_state(new AiUsageState(this))
    , m_icon(new SettingsIcon(QStringLiteral("round/analytics"), 22, this))
    , m_title(settingsLabel(QString(), this, QStringLiteral("usageTitle")))
    , m_refresh(new QToolButton(this))
    , m_refreshSpinner(new ArcSpinner(Qt::white, 18, 2, 1, this))
    , m_content(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("aiUsage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_refresh->setObjectName(QStringLiteral("refreshUsage"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setFixedSize(30, 30);
    m_refreshSpinner->setObjectName(QStringLiteral("refreshSpinner"));
    header->addWidget(m_icon);
    header->addWidget(m_title, 1);
    header->addWidget(m_refreshSpinner);
    header->addWidget(m_refresh);
    column->addLayout(header);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(12);
    column->addWidget(m_content);
    // Both connections are made before the first refresh below, so a change reported during that
    // call already reaches rebuild().
    connect(m_refresh, &QToolButton::clicked, m_state, &AiUsageState::refresh);
    connect(m_state, &AiUsageState::changed, this, [this] { rebuild(); });
    // Fills in the texts and colours the constructor left out and builds the first content, before
    // fresh data is asked for.
    reread();
    m_state->refresh();
}

// To be called when the language or the theme changes. The header is restyled in place, and the
// icon is drawn anew because its colour is part of the pixmap. The cards take their look while
// they are built, hence the rebuild at the end.
void AiUsageSection::reread()
{
    const SettingsLook look = SettingsLook::current();
    m_title->setText(CurrentTexts::of(this).aiUsageTitle());
    styleLabel(m_title, look.text, look.font(16, QFont::DemiBold));
    m_icon->setColor(look.accent);
    m_refresh->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/refresh"), QSizeF(20, 20), look.accent, devicePixelRatioF())));
    m_refresh->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    m_refreshSpinner->setColor(look.accent);
    rebuild();
}

void AiUsageSection::rebuild()
{
    const bool loading = m_state->isLoading();
    // The button and the small spinner take turns in the header. The button is disabled as well as
    // hidden, so that a click() made from code does nothing during loading either.
    m_refresh->setVisible(!loading);
    m_refresh->setEnabled(!loading);
    m_refreshSpinner->setVisible(loading);
    // takeAt() hands over the layout item but not its widget, so both have to be disposed of. The
    // widgets go through deleteLater() and stay children of m_content until the event loop runs; a
    // search by object name right after a rebuild can still find an old card.
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // While loading, one spinner stands in for all the cards, and the state's data isn't read.
    if (loading) {
        auto *spinner = new ArcSpinner(SettingsLook::current().accent, 28, 3, 1);
        spinner->setObjectName(QStringLiteral("usageLoading"));
        m_contentLayout->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    const AiUsage::Sections sections = AiUsage::sectionsOf(m_state->data(), Clock::instance().now());
    // Added whenever loading is over, even with an empty list, for which windowsCard() shows a
    // dash. The sections after it are optional and are tested one by one before they are
    // dereferenced.
    m_contentLayout->addWidget(windowsCard(sections.aiGeneration, t.aiUsageAIGeneration(), kViolet));
    if (sections.fileAi)
        m_contentLayout->addWidget(windowsCard(*sections.fileAi, t.aiUsageFileAi(), kGreen));
    if (sections.fileGeneration)
        m_contentLayout->addWidget(logCard(*sections.fileGeneration, t.aiUsageFileGeneration(), kGreen, QStringLiteral("fileGeneration")));
    if (sections.noteUsage)
        m_contentLayout->addWidget(logCard(*sections.noteUsage, t.aiUsageNoteCreation(), kOrange, QStringLiteral("noteUsage")));
}

// Makes one card holding a panel for each window. The card has no parent at first; adding it to
// the content layout in rebuild() gives it one, and with that an owner.
QWidget *AiUsageSection::windowsCard(const QList<AiUsage::Window> &windows, const QString &title, const QColor &color)
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *card = new TintedCard(color, look.papercraft, nullptr);
    card->setObjectName(QStringLiteral("windowsCard"));
    card->setProperty("title", title);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Dot(color, card));
    QLabel *name = settingsLabel(title, card, QStringLiteral("cardName"));
    styleLabel(name, look.text, look.font(14, QFont::DemiBold));
    head->addWidget(name, 1);
    column->addLayout(head);
    // An empty list ends the card early with a dash under its title, so no empty WindowPanels is
    // made.
    if (windows.isEmpty()) {
        QLabel *none = settingsLabel(QStringLiteral("—"), card, QStringLiteral("noLimit"));
        styleLabel(none, look.muted, look.font(16));
        column->addWidget(none);
        return card;
    }
    auto *panels = new WindowPanels(card);
    for (const AiUsage::Window &w : windows) {
        // Red replaces the card's colour for this window's percentage, line and bar alone. The dot
        // and the card's tint keep their colour, so one exhausted window doesn't recolour the
        // others.
        const QColor shade = w.limitReached ? kRed : color;
        auto *panel = new QWidget(panels);
        panel->setObjectName(QStringLiteral("window_") + periodName(w.period));
        // Bars and charts run left to right in every language; the texts follow the language.
        auto *lines = new QVBoxLayout(panel);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(6);
        auto *top = new QHBoxLayout;
        auto *period = new ElidedLabel(periodText(t, w.period), panel);
        period->setObjectName(QStringLiteral("period"));
        styleLabel(period, look.muted, look.font(12));
        // The text is made from the share as it came, while UsageBar below clamps its own copy.
        // Above 100 the two can therefore differ: the bar is full and the number can go on.
        QLabel *percent = settingsLabel(AiUsage::formatPercent(look.language, w.percent), panel, QStringLiteral("percent"));
        styleLabel(percent, shade, look.font(13, QFont::Bold));
        top->addWidget(period, 1);
        top->addWidget(percent);
        lines->addLayout(top);
        LineChart *chart = sparkline(w.points, shade);
        chart->setParent(panel);
        lines->addWidget(chart);
        lines->addWidget(new UsageBar(w.percent, shade, Colors::withOpacity(look.text, 0.1), 4, panel));
        if (w.limitReached) {
            QLabel *reached = settingsLabel(t.aiUsageLimitReached(), panel, QStringLiteral("limitReached"));
            styleLabel(reached, kRed, look.font(12, QFont::DemiBold));
            lines->addWidget(reached);
        }
        panels->add(panel);
    }
    column->addWidget(panels);
    return card;
}

// Makes the card for one feature: the heading, the figures for used, limit and remaining, a bar
// with its scale, and a chart by day. Like windowsCard() it returns a card without a parent, which
// rebuild() places.
QWidget *AiUsageSection::logCard(const AiUsage::LogCard &data, const QString &title, const QColor &color, const QString &name)
{
    const SettingsLook look = SettingsLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    const QString language = look.language;
    auto *card = new TintedCard(color, look.papercraft, nullptr);
    card->setObjectName(name);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Dot(color, card));
    QLabel *heading = settingsLabel(title, card, QStringLiteral("cardName"));
    styleLabel(heading, look.text, look.font(14, QFont::DemiBold));
    head->addWidget(heading, 1);
    QLabel *pill = settingsLabel(t.aiUsageLast30Days(), card, QStringLiteral("periodPill"));
    pill->setFont(look.font(11, QFont::Medium));
    pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 8px;")
                            .arg(SettingsLook::css(color), SettingsLook::css(Colors::atOpacity(color, 0.15))));
    head->addWidget(pill);
    column->addLayout(head);

    auto *figures = new QHBoxLayout;
    auto *usedColumn = new QVBoxLayout;
    // A right-to-left reader meets the use first: the mark makes the line run right to left.
    const QString rtlMark = look.rtl ? QString(QChar(0x200F)) : QString();
    // The mark has no width but a strong direction. With 12 used of 50, the 12 then stands at the
    // right and the 50 to its left.
    QLabel *used = settingsLabel(rtlMark + whole(data.used, language) + QStringLiteral(" / ") + whole(data.limit, language), card,
                                 QStringLiteral("used"));
    styleLabel(used, look.text, look.font(24, QFont::Bold));
    QLabel *usedText = settingsLabel(t.aiUsageRequestsUsed(), card);
    styleLabel(usedText, look.muted, look.font(12));
    // Digits and the slash would otherwise start at the left of a right-to-left card.
    for (QLabel *l : {used, usedText})
        alignToRow(l, look.rtl);
    usedColumn->addWidget(used);
    usedColumn->addWidget(usedText);
    auto *remainingColumn = new QVBoxLayout;
    QLabel *remaining = settingsLabel(whole(data.remaining, language), card, QStringLiteral("remaining"));
    // AlignAbsolute keeps Qt from mirroring the alignment a second time. The side is already
    // picked here, and without the flag AlignLeft would turn into the right side in a
    // right-to-left layout.
    const Qt::Alignment rowEnd = Qt::AlignAbsolute | Qt::AlignVCenter | (look.rtl ? Qt::AlignLeft : Qt::AlignRight);
    remaining->setAlignment(rowEnd);
    styleLabel(remaining, color, look.font(20, QFont::Bold));
    QLabel *remainingText = settingsLabel(t.aiUsageRemaining(), card);
    remainingText->setAlignment(rowEnd);
    styleLabel(remainingText, look.muted, look.font(12));
    remainingColumn->addWidget(remaining);
    remainingColumn->addWidget(remainingText);
    figures->addLayout(usedColumn, 1);
    figures->addLayout(remainingColumn);
    column->addLayout(figures);

    auto *barBlock = new QWidget(card);
    // Child widgets inherit this direction, so the labels under the bar keep zero at the left and
    // the limit at the right, matching the way the bar fills.
    barBlock->setLayoutDirection(Qt::LeftToRight);
    auto *barColumn = new QVBoxLayout(barBlock);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(4);
    barColumn->addWidget(new UsageBar(data.percent, color, Colors::withOpacity(look.text, 0.1), 8, barBlock));
    auto *scale = new QHBoxLayout;
    QLabel *zero = settingsLabel(whole(0, language), barBlock);
    QLabel *percent = settingsLabel(AiUsage::formatNumber(QString::number(data.percent), language) + u'%', barBlock, QStringLiteral("cardPercent"));
    QLabel *limit = settingsLabel(whole(data.limit, language), barBlock);
    percent->setAlignment(Qt::AlignCenter);
    limit->setAlignment(Qt::AlignRight);
    // Equal stretch with left, centre and right alignment puts the percentage at the middle of the
    // bar whatever its value; it doesn't follow the end of the fill.
    for (QLabel *l : {zero, percent, limit}) {
        styleLabel(l, look.muted, look.font(11));
        scale->addWidget(l, 1);
    }
    barColumn->addLayout(scale);
    column->addWidget(barBlock);

    auto *chart = new LineChart(card);
    chart->setObjectName(QStringLiteral("dayChart"));
    chart->setFixedHeight(100);
    chart->setLayoutDirection(Qt::LeftToRight);
    chart->setLabelFont(look.font(10));
    LineChartSpec spec;
    LineSeries line;
    line.color = Colors::atOpacity(color, 0.7);
    line.width = 2.5;
    line.curved = true;
    // Over the line's 70 %: 20 % at the top fading to 2 % at the baseline.
    line.fillOpacity = 0.2 / 0.7;
    line.fillOpacityAtBase = 0.02 / 0.7;
    const int days = int(data.days.size());
    // A value and a label are appended for each day, so both lists share one index. Days without a
    // label get an empty string; skipping them would shift the later labels onto wrong days.
    for (int i = 0; i < days; ++i) {
        line.values.append(data.days.at(i).count);
        spec.xLabels.append(AiUsage::hasDayLabel(i, days) ? AiUsage::dayLabel(data.days.at(i).date, language) : QString());
    }
    // A copy for touchText below, which captures it by value because the chart calls it long after
    // this method has returned.
    const QList<double> counts = line.values;
    spec.series = {line};
    const double top = data.scaleTop;
    // Four equal steps: a top of 20 gives lines at 0, 5, 10, 15 and 20. The text function below
    // leaves the topmost blank, so the numbers end at 15.
    spec.scale = ChartScale::stepped(0, top, top / 4);
    spec.scaleLabels = true;
    spec.scaleText = [language, top](double value) {
        return value >= top ? QString() : AiUsage::formatNumber(QString::number(qint64(value)), language);
    };
    // value(i) yields 0 for an index outside the list, where at(i) would not tolerate one.
    spec.touchText = [language, counts](int i) { return AiUsage::formatNumber(QString::number(qint64(counts.value(i))), language); };
    spec.touchTextColor = color;
    chart->setSpec(std::move(spec));
    column->addWidget(chart);
    return card;
}

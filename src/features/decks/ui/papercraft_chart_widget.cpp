/*
 * Draws a deck's card counts as a paper pie and, on a press over a wedge, opens a dialog with that
 * section's label, count, share and total. The static painting functions take the sections and the
 * size as arguments, so the same pie can be drawn without a widget, and the paint event only feeds
 * them the stored sections. Painting and hit testing both go through LevelSections on those same
 * stored sections, so a press is matched against the data last set. The dialog receives finished
 * values and keeps no link to the chart, so later changes to the sections do not reach it.
 */
#include "features/decks/ui/papercraft_chart_widget.h"

#include "features/decks/level_sections.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "providers/locale.h"
#include "toolkit/modal_route.h"
#include "toolkit/route_context.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[PaperChart] ");

// Works on its own copy of the colour, so the caller's stays as it was.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// The colour swatch of the dialog's title row.
class Swatch : public QWidget
{
public:
    Swatch(QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
    {
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(alpha(QColor(0x8B4513), 0.3), 1));
        p.setBrush(m_colour);
        // The half-pixel inset puts the middle of the 1-wide pen at 0.5 and 23.5, so the stroke
        // covers 0 to 24 and is not clipped by the fixed size.
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    }

private:
    QColor m_colour;
};

// The box that holds the three rows.
class DetailsBody : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(alpha(QColor(0xDEB887), 0.4), 1));
        p.setBrush(alpha(QColor(0xFFF8E1), 0.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

QLabel *brownLabel(const QString &text, int weight, QWidget *parent, int size = 15)
{
    auto *label = new QLabel(text, parent);
    // QLabel would otherwise guess the format and could render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ThemeLooks::labelFont(ThemeLook::papercraft, size, weight));
    label->setStyleSheet(QStringLiteral("color: #8B4513"));
    return label;
}

} // namespace

PapercraftChartWidget::PapercraftChartWidget(QJsonObject sections, int size, QWidget *parent)
    : QWidget(parent)
    , m_sections(std::move(sections))
    , m_size(size)
{
    // Painting takes its side from the widget's real size and hit testing from m_size; the fixed
    // size keeps the two equal.
    setFixedSize(m_size, m_size);
}

void PapercraftChartWidget::setSections(QJsonObject sections)
{
    m_sections = std::move(sections);
    update();
}

// Looks the text up on each call, so it follows the language in force at that moment. An unknown
// key gives an empty string.
QString PapercraftChartWidget::labelFor(const QString &key) const
{
    const AppLocalizations &l = CurrentTexts::of(this);
    if (key == QLatin1String("section_one"))
        return l.chartNewCards();
    if (key == QLatin1String("section_2"))
        return l.chartLearning();
    if (key == QLatin1String("section_3"))
        return l.chartReview();
    if (key == QLatin1String("section_4"))
        return l.chartKnown();
    if (key == QLatin1String("section_5"))
        return l.chartMaster();
    if (key == QLatin1String("section_6"))
        return l.chartLongTermMemory();
    return QString();
}

RingChartSpec PapercraftChartWidget::ringSpec(const QJsonObject &sections, qreal size)
{
    RingChartSpec spec;
    for (const LevelSections::PaperSlice &slice : LevelSections::paperSlices(sections))
        spec.slices.append(RingSlice{double(slice.count), slice.color, QString()});
    // Paper wedges from twelve o'clock, each edged in its own colour.
    spec.outerRadius = size / 2 - 20;
    // No hole is asked for, because paintPie lays its own disc over the middle. The 20 taken off
    // the radius leaves room for the disc beneath: at size 200 the wedges reach 80, the disc 85
    // and its 3-wide edge 86.5, inside the 100 available.
    spec.holeRatio = 0;
    spec.hoverGrow = 0;
    spec.outline = RingOutline{QColor(), 0.8, 1.5};
    return spec;
}

void PapercraftChartWidget::paintPie(QPainter &p, const QJsonObject &sections, qreal size)
{
    const RingChartSpec spec = ringSpec(sections, size);
    // Returns before anything is drawn, so a deck without slices shows no cream disc either.
    if (spec.slices.isEmpty())
        return;
    // The painter belongs to the caller, so its pen, brush and hints are put back at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2, size / 2);
    // Can be dereferenced without a check because ringSpec sets the radius on every path.
    const qreal r = *spec.outerRadius;
    // The cream disc the wedges lie on, and the one over their middle.
    p.setPen(QPen(alpha(QColor(0xCD853F), 0.6), 3));
    p.setBrush(QColor(0xFFF8E1));
    p.drawEllipse(c, r + 5, r + 5);
    ChartPaint paint;
    paint.palette = ChartPalette::papercraft();
    RingChart::paint(p, QRectF(0, 0, size, size), spec, paint);
    // Drawn after the wedges, since it has to cover their tips: with a radius of 80 it hides the
    // inner 32.
    p.setPen(QPen(alpha(QColor(0x8B7355), 0.5), 2));
    p.setBrush(QColor(0xFFF8E1));
    p.drawEllipse(c, 0.4 * r, 0.4 * r);
    p.restore();
}

void PapercraftChartWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPie(p, m_sections, std::min(width(), height()));
}

void PapercraftChartWidget::mousePressEvent(QMouseEvent *event)
{
    const std::optional<LevelSections::PaperSlice> slice =
        LevelSections::paperSliceAt(m_sections, event->position(), m_size);
    if (!slice)
        return;
    // The dialog's percentage is taken against this sum over the slices, not against a count
    // stored elsewhere.
    const qint64 total = LevelSections::paperTotal(LevelSections::paperSlices(m_sections));
    auto *details = new PapercraftSectionDetails(labelFor(slice->key), slice->count, total, slice->color);
    Detached::start(showAppDialog(this, details), kTag);
}

// Builds all its labels once from the values given; nothing is refreshed afterwards, so a language
// change does not alter an open dialog.
PapercraftSectionDetails::PapercraftSectionDetails(QString label, qint64 count, qint64 total, QColor colour, QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l = CurrentTexts::of(this);
    // The children inherit the direction, so each row mirrors itself: name on the right, value on
    // the left.
    if (LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()))
        setLayoutDirection(Qt::RightToLeft);
    setMinimumWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new Swatch(colour, this));
    m_title = brownLabel(label, QFont::Bold, this, 18);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);

    auto *body = new DetailsBody(this);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(14, 12, 14, 12);
    rows->setSpacing(10);
    // Both arrays are read with the same index, and values() returns this order, so an entry moved
    // in one must move in the other.
    const QString labels[] = {l.chartCards(), l.chartPercentage(), l.chartTotalCards()};
    // The percent sign is joined on before localDigits, so number and sign are converted as one
    // string.
    const QString values[] = {localNumber(count), localDigits(LevelSections::percentText(count, total) + QLatin1Char('%')),
                              localNumber(total)};
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->addWidget(brownLabel(labels[i], QFont::Medium, body));
        row->addStretch(1);
        QLabel *value = brownLabel(values[i], QFont::Bold, body);
        m_values.append(value);
        row->addWidget(value);
        rows->addLayout(row);
    }
    column->addWidget(body);

    auto *ok = new QPushButton(l.commonOk(), this);
    ok->setCursor(Qt::PointingHandCursor);
    ok->setFont(ThemeLooks::labelFont(ThemeLook::papercraft, 15, QFont::DemiBold));
    ok->setStyleSheet(QStringLiteral("QPushButton { background: #8B4513; color: white; border: none; border-radius: 8px;"
                                     " padding: 8px 22px; }"));
    connect(ok, &QPushButton::clicked, this, [this] { closeOwnRoute(this); });
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(ok);
    column->addLayout(actions);
}

QString PapercraftSectionDetails::title() const
{
    return m_title->text();
}

QStringList PapercraftSectionDetails::values() const
{
    QStringList out;
    // Reads the text shown, so the numbers come back in local digits and the share with its
    // percent sign.
    for (const QLabel *v : m_values)
        out << v->text();
    return out;
}

void PapercraftSectionDetails::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(alpha(QColor(0xCD853F), 0.7), 2));
    p.setBrush(QColor(0xFFF8E1));
    // Inset by half of the 2-wide pen, so the border stays whole at the widget's edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
}

/*
 * Turns two fixed answer counts into a ring, a centre percentage and a legend. Two animations
 * start together in the constructor, one for the slices and one for the number; their ticks and
 * the ring's hover signal lead to rebuild(), which makes a whole new spec and hands it to the
 * ring. The legend is filled once and shows the final counts from the start. DualPieChart only
 * lays out two such charts, each with its own animations.
 */
#include "features/progress/ui/animated_pie_chart.h"

#include "features/progress/analytics_diagrams.h"
#include "toolkit/animation_controller.h"
#include "toolkit/curves.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "widgets/common/charts/chart_legend.h"
#include "widgets/common/charts/ring_chart.h"
#include "widgets/common/wrapped_text.h"

#include <QBoxLayout>

namespace {

const QColor kCorrect(0xFF4CAF50);
const QColor kIncorrect(0xFFFFC107);
// The hole's radius, then the band's thickness at rest, under the pointer and with no answers.
// Added to the hole they give outer radii of 73, 80 and 70.
constexpr double kHole = 45;
constexpr double kThickness = 28;
constexpr double kTouched = 35;
constexpr double kEmpty = 25;

} // namespace

AnimatedPieChart::AnimatedPieChart(int correct, int incorrect, QString title, QString correctLabel, QString incorrectLabel,
                                   bool isRTL, QWidget *parent)
    : QWidget(parent)
    , m_correct(correct)
    , m_incorrect(incorrect)
    , m_correctLabel(std::move(correctLabel))
    , m_incorrectLabel(std::move(incorrectLabel))
    , m_title(new WrappedText(title, this))
    , m_ring(new RingChart(this))
    , m_legend(new ChartLegend(this))
    , m_grow(new AnimationController(this, kGrowMs))
    , m_count(new AnimationController(this, kCountMs))
{
    m_title->setAlignment(Qt::AlignHCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setColor(Qt::white);
    m_ring->setObjectName(QStringLiteral("pie"));
    m_ring->setFixedHeight(160);
    // Room for a slice at its widest: 2 * (45 + 35) + 8 = 168. The fixed height of 160 is just
    // that widest diameter.
    m_ring->setMinimumWidth(2 * int(kHole + kTouched) + 8);
    m_ring->setChartPalette(ChartPalette::dark());
    m_ring->setLabelFont([] {
        QFont f;
        f.setPixelSize(11);
        return f;
    }());
    // The slices grow in step with the entrance, not after it.
    m_ring->setChangeDuration(0);
    m_legend->setStyle(ChartLegend::Style::pills);
    m_legend->setChartPalette(ChartPalette::dark());
    m_legend->setLayoutDirection(isRTL ? Qt::RightToLeft : Qt::LeftToRight);
    m_legend->setEntries({{kCorrect, m_correctLabel, QString::number(m_correct)},
                          {kIncorrect, m_incorrectLabel, QString::number(m_incorrect)}});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_ring);
    column->addWidget(m_legend);

    connect(m_grow, &AnimationController::valueChanged, this, [this] { rebuild(); });
    connect(m_count, &AnimationController::valueChanged, this, [this] { rebuild(); });
    connect(m_ring, &ChartView::hoveredChanged, this, [this] { rebuild(); });
    // With animations off both durations are 0. Otherwise the slices are full at 800 ms while the
    // number counts on until 1000 ms.
    const int grow = Route::animationsEnabled() ? kGrowMs : 0;
    m_grow->animateTo(1.0, grow, Curves::easeOutCubic());
    m_count->animateTo(1.0, Route::animationsEnabled() ? kCountMs : 0, Curves::easeOutCubic());
    rebuild();
}

QString AnimatedPieChart::centreText() const
{
    // Read back from the spec last set, so during the count this is the partial number on show,
    // not the final share.
    return m_ring->spec().centreText;
}

void AnimatedPieChart::rebuild()
{
    const double t = m_grow->value();
    RingChartSpec spec;
    spec.gapDegrees = 0;
    // Scaled by the count animation, not by t: with m_count at 0.5 the middle shows half the final
    // share.
    spec.centreText = AnalyticsDiagrams::percentText(AnalyticsDiagrams::percentage(m_correct, m_incorrect) * m_count->value());
    spec.centreSubtext = m_correctLabel;
    spec.badgeOffset = 1.3;
    if (m_correct + m_incorrect == 0) {
        // No answers: a faint grey ring, nothing to point at.
        spec.slices = {RingSlice{1, Colors::withOpacity(QColor(Qt::gray), 0.3), QString(), QString(), QString(), false}};
        spec.outerRadius = kHole + kEmpty;
        spec.holeRatio = kHole / (kHole + kEmpty);
        spec.hoverGrow = 0;
        // Not switched on again anywhere, which holds because the counts are set only at
        // construction.
        m_ring->setInteractive(false);
    } else {
        // Both values take the same t, so their ratio holds throughout: 3 and 1 are 1.5 and 0.5 at
        // t = 0.5. The count labels are not scaled.
        RingSlice correct{m_correct * t, kCorrect, m_correctLabel, QString(), QString::number(m_correct), false};
        RingSlice incorrect{m_incorrect * t, kIncorrect, m_incorrectLabel, QString(), QString::number(m_incorrect), false};
        spec.slices = {correct, incorrect};
        spec.outerRadius = kHole + kThickness;
        // A share of the outer radius, so it changes with the thickness to keep the hole at 45: 45
        // / 73 here, 45 / 70 for the empty ring.
        spec.holeRatio = kHole / (kHole + kThickness);
        spec.hoverGrow = kTouched - kThickness;
        // A gap of two between the slices, as an angle at the ring's middle.
        spec.gapDegrees = 2.0 / (kHole + kThickness / 2) * 180.0 / 3.14159265358979;
    }
    m_ring->setSpec(spec);
}

DualPieChart::DualPieChart(Group first, Group second, const QString &correctLabel, const QString &incorrectLabel, bool isRTL,
                           bool isTablet, QWidget *parent)
    : QWidget(parent)
    , m_first(new AnimatedPieChart(first.correct, first.incorrect, first.title, correctLabel, incorrectLabel, isRTL, this))
    , m_second(new AnimatedPieChart(second.correct, second.incorrect, second.title, correctLabel, incorrectLabel, isRTL, this))
{
    // The cast gives both branches of the conditional one common pointer type; the two layout
    // classes don't convert to each other.
    QBoxLayout *box = isTablet ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(isTablet ? 24 : 32);
    box->addWidget(m_first, 1);
    box->addWidget(m_second, 1);
}

/*
 * Shows a deck's level sections as a pie that turns once on creation and answers a press on a
 * slice with a short-lived tooltip. Drawing, hit testing and finding a slice's centre each build a
 * fresh ring description from the current fields, so they agree even in the middle of the turn.
 * New inputs, a change of highlight and each step of the intro drop the kept picture and ask for a
 * repaint. At full opacity the chart is drawn straight to the widget; below that it is drawn into
 * the picture, which is then blended in one go.
 */
#include "features/decks/ui/pie_chart_painter.h"

#include "features/decks/level_sections.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "toolkit/animation_controller.h"
#include "toolkit/overlay_host.h"
#include "toolkit/paint_effects.h"
#include "utils/clock.h"
#include "widgets/common/theme_look.h"

#include <QEasingCurve>
#include <QPainter>

namespace {

QColor sliceColour(const QString &key)
{
    static const QHash<QString, QRgb> colours{
        {QStringLiteral("section_one"), 0x80FFFFFF}, {QStringLiteral("section_2"), 0x80E0E0E0},
        {QStringLiteral("section_3"), 0x80BDBDBD},   {QStringLiteral("section_4"), 0x809E9E9E},
        {QStringLiteral("section_5"), 0x80757575},   {QStringLiteral("section_6"), 0x80616161},
    };
    // A key missing from the table yields 0, a fully transparent colour. The listed ones are half
    // transparent, so what lies behind the slices tints them.
    return QColor::fromRgba(colours.value(key));
}

// The one-line box a touched slice shows for a second.
class PieTooltip : public QWidget
{
public:
    PieTooltip(QString text, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
    {
        // Presses go through the box to whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(ThemeLooks::labelFont(ThemeLook::standard, 14, QFont::Light));
        setObjectName(QStringLiteral("pieTooltip"));
        // The class is local and declares no meta-object of its own, so the object name and this
        // property let outside code find the box and read its text.
        setProperty("text", m_text);
    }
    QString text() const { return m_text; }
    // Of the 40 extra, 12 go to the inset of the painted box and 28 remain as padding, 14 on each
    // side of the text. The height of 44 leaves a box of 32.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text) + 40, 44}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 6 on each side is room for the shadow, which would otherwise be cut at the widget's
        // edge.
        const QRectF box = QRectF(rect()).adjusted(6, 6, -6, -6);
        PaintEffects::paintShadow(p, box, 8, BoxShadow{QColor::fromRgba(0x1AE0E0E0), QPointF(), 8, 2});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0xE6121212));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(box, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

PieChartPainter::PieChartPainter(QJsonObject sections, QString themeMode, bool isFantasy, bool isAnime, int size,
                                 QWidget *parent)
    : ChartView(parent)
    , m_sections(std::move(sections))
    , m_themeMode(std::move(themeMode))
    , m_isFantasy(isFantasy)
    , m_isAnime(isAnime)
    , m_size(size)
    , m_intro(new AnimationController(this, kIntroMs))
{
    setFixedSize(m_size, m_size);
    setPickMode(Pick::press);
    connect(this, &ChartView::hoveredChanged, this, &PieChartPainter::changed);
    connect(this, &ChartView::pressed, this, [this](int index) {
        // A negative index means the press met no slice.
        if (index >= 0)
            showTooltip(index);
    });
    connect(m_intro, &AnimationController::valueChanged, this, &PieChartPainter::changed);
    // Started after the connection above, so no step of the turn goes by without a repaint.
    m_intro->forward();
}

void PieChartPainter::setInputs(QJsonObject sections, QString themeMode, bool isFantasy, bool isAnime, int size)
{
    m_sections = std::move(sections);
    m_themeMode = std::move(themeMode);
    m_isFantasy = isFantasy;
    m_isAnime = isAnime;
    m_size = size;
    setFixedSize(m_size, m_size);
    // Needed even when the size is the same, because setFixedSize alone would not repaint for new
    // sections or a new theme.
    changed();
}

void PieChartPainter::setPaintOpacity(double opacity)
{
    m_paintOpacity = qBound(0.0, opacity, 1.0);
    changed();
}

void PieChartPainter::changed()
{
    // A null picture is the mark by which paintEvent knows it must draw the chart again.
    m_picture = QPixmap();
    update();
}

// The first colour is the top of the backdrop, the second its bottom. Any name not listed gets the
// blue pair.
std::pair<QColor, QColor> PieChartPainter::gradientColors(const QString &themeMode)
{
    if (themeMode == QLatin1String("purple"))
        return {QColor(0xB31ACC), QColor(0xCC2644)};
    if (themeMode == QLatin1String("green"))
        return {QColor(0x1A9E9E), QColor(0x389E7A)};
    if (themeMode == QLatin1String("yellow"))
        return {QColor(0xFF8C00), QColor(0xFFD700)};
    return {QColor(0x1A53CC), QColor(0x4285F4)};
}

QString PieChartPainter::sectionTitle(const QString &key) const
{
    const AppLocalizations &l = CurrentTexts::of(this);
    if (key == QLatin1String("section_one"))
        return l.manageSectionStartingOut();
    if (key == QLatin1String("section_2"))
        return l.chartAfterFirstTest();
    if (key == QLatin1String("section_3"))
        return l.manageSectionGettingBetter();
    if (key == QLatin1String("section_4"))
        return l.chartAlmostThere();
    if (key == QLatin1String("section_5"))
        return l.manageSectionMastered();
    if (key == QLatin1String("section_6"))
        return l.chartLongTermMemory();
    return QString();
}

QString PieChartPainter::tooltipText(int index) const
{
    const QString key = LevelSections::keyByIndex(m_sections, index);
    // Going through QVariant below also accepts a count stored as numeric text: "12" gives 12. A
    // missing or null count, or text that is no number, gives 0.
    const QJsonValue count = m_sections.value(key);
    // The count in the language's plural form and digits: never "1 cards".
    const int n = count.isUndefined() || count.isNull() ? 0 : count.toVariant().toInt();
    return sectionTitle(key) + QStringLiteral(" (") + localDigits(CurrentTexts::of(this).manageCardCount(n)) + QLatin1Char(')');
}

// Reads the intro's value at the moment of the call: halfway, the eased curve gives 0.5 and the
// first slice starts at 180 degrees; at the end it gives 360, which looks the same as 0.
RingChartSpec PieChartPainter::ringSpec() const
{
    RingChartSpec spec;
    for (const LevelSections::PieSlice &slice : LevelSections::pieSlices(m_sections)) {
        RingSlice s;
        s.value = slice.count;
        s.color = sliceColour(slice.key);
        s.inner = localDigits(slice.label);
        s.marker = slice.badge;
        spec.slices.append(s);
    }
    const double outer = m_size * 0.35;
    spec.outerRadius = outer;
    // The ratio is hole radius over outer radius. At size 300 the outer radius is 105 and the
    // plain hole 52.5, so 0.5; for fantasy it is 61.5, about 0.59. Anime has a full pie.
    spec.holeRatio = m_isAnime ? 0 : (m_isFantasy ? 0.205 : 0.175) * m_size / outer;
    spec.hoverGrow = 10;
    // One turn as the chart comes in, from twelve o'clock.
    spec.startDegrees = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(m_intro->value()) * 360;
    spec.outline = RingOutline{QColor::fromRgba(0x031F1B33), 1, 4};
    const QFont::Weight weight = m_isFantasy ? QFont::Bold : QFont::Light;
    spec.innerFont = ThemeLooks::labelFont(ThemeLook::standard, 16, weight);
    spec.hoveredInnerFont = ThemeLooks::labelFont(ThemeLook::standard, 18, weight);
    spec.innerColor = m_isAnime ? QColor(0x424242) : m_isFantasy ? QColor(Qt::black) : QColor::fromRgba(0xE6FFFFFF);
    return spec;
}

int PieChartPainter::indexAt(const QPointF &point) const
{
    // The highlighted slice is drawn larger, so its index is passed along for the hit area to
    // match what is seen.
    return RingChart::sliceAt(QRectF(rect()), ringSpec(), point, hoveredIndex());
}

QPointF PieChartPainter::sliceCentre(int index) const
{
    return RingChart::sliceMiddle(QRectF(rect()), ringSpec(), index, hoveredIndex());
}

void PieChartPainter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_paintOpacity >= 1.0) {
        ++m_renders;
        paintChart(p);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Compared in device pixels: a 300-wide widget at ratio 2 needs a 600-wide picture, so a move
    // to another screen redraws it too.
    if (m_picture.isNull() || m_picture.size() != size() * dpr) {
        m_picture = QPixmap(size() * dpr);
        // Set before painting, so paintChart can keep using the widget's own coordinates.
        m_picture.setDevicePixelRatio(dpr);
        // A new pixmap's content is undefined until it is filled.
        m_picture.fill(Qt::transparent);
        QPainter into(&m_picture);
        ++m_renders;
        paintChart(into);
    }
    p.setOpacity(m_paintOpacity);
    p.drawPixmap(0, 0, m_picture);
}

void PieChartPainter::paintChart(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const bool overClip = m_isFantasy || m_isAnime;
    if (!overClip) {
        // The backdrop stops growing at 300 across, while the ring goes on scaling with the size.
        const qreal disc = std::min<qreal>(300, m_size);
        const auto [top, bottom] = gradientColors(m_themeMode);
        QLinearGradient g(c.x(), c.y() - disc / 2, c.x(), c.y() + disc / 2);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, disc / 2, disc / 2);
    }
    RingChart::paint(p, QRectF(rect()), ringSpec(), paintContext());
    if (!overClip) {
        // Comes after the ring to lie on top. Its radius stays 35 while the hole scales: at size
        // 200 they are equal, at 300 a band of backdrop shows between them.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F1B33));
        p.drawEllipse(c, 35, 35);
    }
}

void PieChartPainter::showTooltip(int index)
{
    // Without an overlay host the press simply shows no tooltip.
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return;
    auto *tip = new PieTooltip(tooltipText(index), nullptr);
    const QPoint corner = mapTo(host->window(), QPoint(0, 0));
    // A fixed offset from the chart's centre, whatever the text's width. A 300-wide chart at (20,
    // 100) puts the box's corner at (90, 210).
    const QPoint at(corner.x() + width() / 2 - 80, corner.y() + height() / 2 - 40);
    const QSize tipSize = tip->sizeHint();
    // Position and size are captured by value and the host's size is ignored, so the box stays put
    // and does not depend on the chart.
    host->insert(tip, [at, tipSize](const QSize &) { return QRect(at, tipSize); });
    // Each box has its own timer, so another press neither shortens nor extends the time of an
    // earlier one.
    ClockUtil::singleShot(kTooltipMs, tip, [tip] { tip->deleteLater(); });
}

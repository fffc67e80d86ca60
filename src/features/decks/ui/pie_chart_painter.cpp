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
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace {

QColor sliceColour(const QString &key)
{
    static const QHash<QString, QRgb> colours{
        {QStringLiteral("section_one"), 0x80FFFFFF}, {QStringLiteral("section_2"), 0x80E0E0E0},
        {QStringLiteral("section_3"), 0x80BDBDBD},   {QStringLiteral("section_4"), 0x809E9E9E},
        {QStringLiteral("section_5"), 0x80757575},   {QStringLiteral("section_6"), 0x80616161},
    };
    return QColor::fromRgba(colours.value(key));
}

QPointF polar(QPointF centre, qreal radius, qreal degrees)
{
    const qreal a = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

// The one-line box a touched slice shows for a second.
class PieTooltip : public QWidget
{
public:
    PieTooltip(QString text, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFont(ThemeLooks::labelFont(ThemeLook::standard, 14, QFont::Light));
        setObjectName(QStringLiteral("pieTooltip"));
        setProperty("text", m_text);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text) + 40, 44}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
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
    : QWidget(parent)
    , m_sections(std::move(sections))
    , m_themeMode(std::move(themeMode))
    , m_isFantasy(isFantasy)
    , m_isAnime(isAnime)
    , m_size(size)
    , m_intro(new AnimationController(this, kIntroMs))
{
    setFixedSize(m_size, m_size);
    setMouseTracking(false);
    connect(m_intro, &AnimationController::valueChanged, this, &PieChartPainter::changed);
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
    changed();
}

void PieChartPainter::setPaintOpacity(double opacity)
{
    m_paintOpacity = qBound(0.0, opacity, 1.0);
    changed();
}

void PieChartPainter::changed()
{
    m_picture = QPixmap();
    update();
}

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
    const QJsonValue count = m_sections.value(key);
    // The count in the language's plural form and digits: never "1 cards".
    const int n = count.isUndefined() || count.isNull() ? 0 : count.toVariant().toInt();
    return sectionTitle(key) + QStringLiteral(" (") + localDigits(CurrentTexts::of(this).manageCardCount(n)) + QLatin1Char(')');
}

qreal PieChartPainter::holeRadius() const
{
    if (m_isAnime)
        return 0;
    return m_size * (m_isFantasy ? 0.205 : 0.175);
}

qreal PieChartPainter::radiusOf(int index) const
{
    return m_size * 0.35 + (index == m_touchedIndex ? 10 : 0);
}

qreal PieChartPainter::startAngle() const
{
    const qreal progress = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(m_intro->value());
    return progress * 360 - 90;
}

int PieChartPainter::sliceAt(QPointF pos) const
{
    const QPointF c(width() / 2.0, height() / 2.0);
    const QPointF v = pos - c;
    const qreal d = std::hypot(v.x(), v.y());
    if (d < holeRadius())
        return -1;
    const qreal angle = std::fmod(qRadiansToDegrees(std::atan2(v.y(), v.x())) - startAngle() + 720.0, 360.0);
    const QList<LevelSections::PieSlice> slices = LevelSections::pieSlices(m_sections);
    qreal start = 0;
    for (int i = 0; i < slices.size(); ++i) {
        const qreal sweep = slices[i].percent * 3.6;
        if (angle >= start && angle < start + sweep)
            return d <= radiusOf(i) ? i : -1;
        start += sweep;
    }
    return -1;
}

QPointF PieChartPainter::sliceCentre(int index) const
{
    const QList<LevelSections::PieSlice> slices = LevelSections::pieSlices(m_sections);
    qreal start = 0;
    for (int i = 0; i < slices.size(); ++i) {
        const qreal sweep = slices[i].percent * 3.6;
        if (i == index) {
            const qreal mid = startAngle() + start + sweep / 2;
            return polar(QPointF(width() / 2.0, height() / 2.0), (holeRadius() + radiusOf(i)) / 2, mid);
        }
        start += sweep;
    }
    return QPointF(width() / 2.0, height() / 2.0);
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
    if (m_picture.isNull() || m_picture.size() != size() * dpr) {
        m_picture = QPixmap(size() * dpr);
        m_picture.setDevicePixelRatio(dpr);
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
        const qreal disc = std::min<qreal>(300, m_size);
        const auto [top, bottom] = gradientColors(m_themeMode);
        QLinearGradient g(c.x(), c.y() - disc / 2, c.x(), c.y() + disc / 2);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, disc / 2, disc / 2);
    }

    const QList<LevelSections::PieSlice> slices = LevelSections::pieSlices(m_sections);
    const qreal hole = holeRadius();
    qreal start = startAngle();
    for (int i = 0; i < slices.size(); ++i) {
        const LevelSections::PieSlice &slice = slices[i];
        const qreal sweep = slice.percent * 3.6;
        const qreal r = radiusOf(i);
        QPainterPath wedge;
        const QRectF outer(c.x() - r, c.y() - r, 2 * r, 2 * r);
        if (hole > 0) {
            const QRectF inner(c.x() - hole, c.y() - hole, 2 * hole, 2 * hole);
            wedge.moveTo(polar(c, r, start));
            wedge.arcTo(outer, -start, -sweep);
            wedge.lineTo(polar(c, hole, start + sweep));
            wedge.arcTo(inner, -(start + sweep), sweep);
        } else {
            wedge.moveTo(c);
            wedge.arcTo(outer, -start, -sweep);
        }
        wedge.closeSubpath();
        p.setPen(QPen(QColor::fromRgba(0x031F1B33), 4));
        p.setBrush(sliceColour(slice.key));
        p.drawPath(wedge);

        const qreal mid = start + sweep / 2;
        if (!slice.label.isEmpty()) {
            const bool on = i == m_touchedIndex;
            p.setFont(ThemeLooks::labelFont(ThemeLook::standard, on ? 18 : 16, m_isFantasy ? QFont::Bold : QFont::Light));
            p.setPen(m_isAnime ? QColor(0x424242) : m_isFantasy ? QColor(Qt::black) : QColor::fromRgba(0xE6FFFFFF));
            const QPointF at = polar(c, hole + (r - hole) / 2, mid);
            p.drawText(QRectF(at.x() - 40, at.y() - 14, 80, 28), Qt::AlignCenter, localDigits(slice.label));
        }
        if (slice.badge) {
            const QPointF at = polar(c, r * 0.98, mid);
            PaintEffects::paintShadow(p, QRectF(at.x() - 4, at.y() - 4, 8, 8), 4,
                                      BoxShadow{QColor::fromRgba(0x33FFFFFF), QPointF(), 4, 1});
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(0xCCFFFFFF));
            p.drawEllipse(at, 4, 4);
        }
        start += sweep;
    }
    if (!overClip) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1F1B33));
        p.drawEllipse(c, 35, 35);
    }
}

void PieChartPainter::mousePressEvent(QMouseEvent *event)
{
    m_touchedIndex = sliceAt(event->position());
    if (m_touchedIndex >= 0)
        showTooltip(m_touchedIndex);
    changed();
}

void PieChartPainter::release()
{
    if (m_touchedIndex == -1)
        return;
    m_touchedIndex = -1;
    changed();
}

void PieChartPainter::mouseReleaseEvent(QMouseEvent *)
{
    release();
}

void PieChartPainter::mouseMoveEvent(QMouseEvent *)
{
    release();
}

void PieChartPainter::leaveEvent(QEvent *)
{
    release();
}

void PieChartPainter::showTooltip(int index)
{
    OverlayHost *host = OverlayHost::of(this);
    if (!host)
        return;
    auto *tip = new PieTooltip(tooltipText(index), nullptr);
    const QPoint corner = mapTo(host->window(), QPoint(0, 0));
    const QPoint at(corner.x() + width() / 2 - 80, corner.y() + height() / 2 - 40);
    const QSize tipSize = tip->sizeHint();
    host->insert(tip, [at, tipSize](const QSize &) { return QRect(at, tipSize); });
    ClockUtil::singleShot(kTooltipMs, tip, [tip] { tip->deleteLater(); });
}

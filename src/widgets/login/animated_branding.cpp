/*
 * Plays a logo, a name and a motto in sequence, driven by a phase number from 0 to 4. Each
 * finished animation raises the phase, and all but the last start the next one after a pause. The
 * const getters turn the phase and the animations' current values into the offset, opacities and
 * share of the name that paintEvent uses. Painting goes name, logo, motto, so the logo lies over
 * the name it opens.
 */
#include "widgets/login/animated_branding.h"

#include "toolkit/animation_controller.h"
#include "widgets/login/entry_art.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kSlide = 85;
constexpr double kLogo = 32;

// Maps the stretch of `v` between `from` and `to` onto 0 to 1, then eases it: 0.55 between 0.1 and
// 1.0 is 0.5 before the curve. Values outside the stretch are held at its ends.
double within(double v, double from, double to, QEasingCurve::Type curve)
{
    return QEasingCurve(curve).valueForProgress(qBound(0.0, (v - from) / (to - from), 1.0));
}

} // namespace

AnimatedBranding::AnimatedBranding(QString fontFamily, double scale, QWidget *parent)
    : IntroModule(200, std::move(fontFamily), scale, parent)
{
    make(QStringLiteral("logoFade"), 700, QEasingCurve::OutQuad);
    make(QStringLiteral("logoSlideRight"), 900, QEasingCurve::InOutCubic);
    make(QStringLiteral("logoSlideLeft"), 1000, QEasingCurve::InOutCubic);
    make(QStringLiteral("mottoSlideUp"), 800, QEasingCurve::InOutCubic);
    repaintOnTicks();
    whenDone(QStringLiteral("logoFade"), [this] {
        // The phase changes before the pause, so the pause is painted in the new phase with its
        // animation still to start. The formulas of neighbouring phases therefore have to agree at
        // the moment of change.
        setPhase(1);
        after(300, [this] { start(QStringLiteral("logoSlideRight")); });
    });
    whenDone(QStringLiteral("logoSlideRight"), [this] {
        setPhase(2);
        after(500, [this] { start(QStringLiteral("logoSlideLeft")); });
    });
    whenDone(QStringLiteral("logoSlideLeft"), [this] {
        setPhase(3);
        after(400, [this] { start(QStringLiteral("mottoSlideUp")); });
    });
    whenDone(QStringLiteral("mottoSlideUp"), [this] { setPhase(4); });
}

void AnimatedBranding::begin()
{
    start(QStringLiteral("logoFade"));
}

void AnimatedBranding::setTexts(const QString &appName, const QString &motto)
{
    m_appName = appName;
    m_motto = motto;
    update();
}

void AnimatedBranding::setPhase(int phase)
{
    // Phases only grow; a lower number leaves the phase as it is.
    m_phase = qMax(m_phase, phase);
    update();
}

QSize AnimatedBranding::sizeHint() const
{
    return QSize(qRound(300 * m_scale), qRound(50 * m_scale));
}

double AnimatedBranding::logoOffset() const
{
    // The logo travels towards the end of the name it opens: to the right, or to the left
    // for a name in a right-to-left script.
    const double towardsEnd = m_appName.isRightToLeft() ? -1 : 1;
    if (m_phase == 0)
        return 0;
    if (m_phase == 1)
        return towardsEnd * kSlide * m_scale * animated(QStringLiteral("logoSlideRight"));
    // Runs from +85 through the centre to -85 before scaling. At 0 it continues from where phase 1
    // ended, and the later phases keep its end value.
    return towardsEnd * (kSlide - 2 * kSlide * animated(QStringLiteral("logoSlideLeft"))) * m_scale;
}

double AnimatedBranding::logoOpacity() const
{
    const double fade = animated(QStringLiteral("logoFade"));
    if (m_phase >= 2) {
        const double v = animated(QStringLiteral("logoSlideLeft"));
        // The logo fades over the last three tenths of the slide's eased value: at 0.85 it is half
        // visible.
        if (v > 0.7)
            return qBound(0.0, 1 - (v - 0.7) / 0.3, 1.0);
    }
    return qBound(0.0, fade, 1.0);
}

double AnimatedBranding::textReveal() const
{
    // The name starts to open once the slide is a tenth through, and is fully open when the slide
    // ends.
    if (m_phase == 1)
        return within(controller(QStringLiteral("logoSlideRight"))->value(), 0.1, 1.0, QEasingCurve::OutQuad);
    // The name is closed at 0.8 of the slide back, before the logo comes to rest.
    if (m_phase == 2)
        return 1 - within(controller(QStringLiteral("logoSlideLeft"))->value(), 0.0, 0.8, QEasingCurve::InQuad);
    return 0;
}

double AnimatedBranding::mottoOpacity() const
{
    if (m_phase < 2)
        return 0;
    // The motto starts at 0.3 of the slide back, so it fades in while the name is still closing.
    return within(controller(QStringLiteral("logoSlideLeft"))->value(), 0.3, 1.0, QEasingCurve::OutQuad);
}

void AnimatedBranding::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_opacity);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double s = m_scale;

    if (m_phase == 1 || m_phase == 2) {
        const double r = qBound(0.0, textReveal(), 1.0);
        const QFont brand = font(18 * s, 600, 0.8);
        const QFontMetricsF metrics(brand);
        const double full = metrics.horizontalAdvance(m_appName);
        const double shown = full * r;
        if (shown > 0) {
            p.save();
            // The visible part, the name's beginning, is centred; the rest is cut off.
            const bool rtl = m_appName.isRightToLeft();
            // With a name 200 wide and a quarter revealed, the clip is 50 wide around the centre.
            const QRectF visible(centre.x() - shown / 2, 0, shown, height());
            p.setClipRect(visible);
            p.setFont(brand);
            p.setPen(Qt::white);
            // The full line hangs from the edge where reading begins, so growing the clip uncovers
            // the name from its first letter in either direction.
            const QRectF line(rtl ? visible.right() - full : visible.left(), 0, full, height());
            p.drawText(line, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextDontClip, m_appName);
            p.restore();
        }
    }

    const double logo = kLogo * s;
    p.save();
    // setOpacity replaces the earlier value, so the widget's own opacity has to be multiplied in
    // again.
    p.setOpacity(m_opacity * logoOpacity());
    const QRectF logoRect(centre.x() + logoOffset() - logo / 2, centre.y() - logo / 2, logo, logo);
    EntryArt::paintLogo(p, logoRect);
    p.restore();

    if (m_phase >= 2) {
        p.save();
        p.setOpacity(m_opacity * mottoOpacity());
        p.setFont(font(18 * s, 300, 1.5));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, m_motto);
        p.restore();
    }
}

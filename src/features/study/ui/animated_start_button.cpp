/*
 * Paints the start button by hand and repaints it on each value change of one AnimationController.
 * The loop is registered after the first paint, and not at all in papercraft. paintEvent combines
 * the eased pulse with the enabled and loading flags, and the mouse and key handlers run the
 * stored callback. Only the enabled flag gates presses; loading just swaps the text for a spinner.
 */
#include "features/study/ui/animated_start_button.h"

#include "features/study/ui/study_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/post_frame.h"
#include "utils/colors.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// The look is read once, so an existing button keeps it when the theme changes. m_paper must stay
// declared before m_spinner, since members are initialized in declaration order and the spinner's
// colour depends on it.
AnimatedStartButton::AnimatedStartButton(QWidget *parent)
    : QWidget(parent)
    , m_paper(StudyLook::papercraft())
    , m_pulse(new AnimationController(this, kPulseMs))
    , m_spinner(new StudySpinner(m_paper ? QColor(Qt::white) : StudyLook::navy, 24, 2.5, this))
{
    setObjectName(QStringLiteral("start_review"));
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_spinner->hide();
    connect(m_pulse, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // Papercraft keeps still; the others pulse once they are on screen.
    if (!m_paper)
        PostFrame::afterNextPaint(this, [this] { registerLoop(); });
}

void AnimatedStartButton::registerLoop()
{
    m_loops = new IdlePausableLoops(this);
    m_loops->idleLoop(m_pulse, [this] { m_pulse->repeat(true); }, 0.0);
}

void AnimatedStartButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
}

// Separate from QWidget's own enabled state: the widget still takes focus and events while this is
// false, and the handlers check the flag themselves.
void AnimatedStartButton::setEnabledState(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void AnimatedStartButton::setLoading(bool loading)
{
    m_loading = loading;
    m_spinner->setVisible(loading);
    // Centred from the button's size at this call: a 24 by 24 spinner in a 240 by 50 button lands
    // at (108, 13).
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    update();
}

double AnimatedStartButton::pulse() const
{
    return m_pulse->value();
}

void AnimatedStartButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Easing makes the glow slow at both ends: a pulse of 0.25 gives t = 0.125 and an elevation of
    // 1.
    const double t = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_pulse->value());
    const double elevation = 8 * t;
    // The margin leaves room for the shade and the glow, which are clipped at the widget's edge. A
    // 240 by 50 button gets a face of 232 by 42.
    QRectF face = QRectF(rect()).adjusted(4, 2, -4, -6);
    QColor fill;
    if (m_paper) {
        fill = m_enabled ? StudyLook::brown : StudyLook::brownLight;
        if (m_enabled) {
            // Four stacked layers imitate a blurred shadow. They reach from 2 down to 0.5 pixels
            // past the face, and where all overlap their opacity of 0.075 each adds up to about
            // 0.27.
            for (int i = 4; i > 0; --i) {
                QPainterPath shade;
                shade.addRoundedRect(face.translated(0, 2).adjusted(-i * 0.5, -i * 0.5, i * 0.5, i * 0.5), 14, 14);
                p.fillPath(shade, Colors::withOpacity(StudyLook::brownDark, 0.3 / 4));
            }
        }
    } else if (m_enabled) {
        const QColor from = StudyLook::teal, to(0xFF40B0A8);
        fill = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                                from.blueF() + (to.blueF() - from.blueF()) * t);
        // The glow: blur 1.5 and spread 0.3 times the elevation.
        const double blur = 1.5 * elevation, spread = 0.3 * elevation;
        const int rings = 6;
        for (int i = rings; i > 0; --i) {
            // At full pulse blur is 12 and spread 2.4, so the rings grow the face by 14.4 down to
            // 4.4 pixels. At rest both are 0 and the opacity factor hides the rings.
            const double grow = spread + blur * i / rings;
            QPainterPath glow;
            glow.addRoundedRect(face.adjusted(-grow, -grow, grow, grow), 14 + grow, 14 + grow);
            p.fillPath(glow, Colors::withOpacity(StudyLook::teal, 0.4 / rings * (blur > 0 ? 1 : 0)));
        }
    } else {
        fill = QColor(0xFF757575);
    }
    QPainterPath body;
    body.addRoundedRect(face, 14, 14);
    p.fillPath(body, fill);
    // The spinner is a child and paints itself over the face after this returns.
    if (m_loading)
        return;
    p.setPen(m_paper ? QColor(Qt::white) : StudyLook::navy);
    p.setFont(StudyLook::font(16, QFont::Bold));
    p.drawText(face, Qt::AlignCenter, CurrentTexts::of(this).reviewStartReview());
}

void AnimatedStartButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the button, so dragging off before letting go cancels the
    // press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_enabled && m_onPressed)
        m_onPressed();
}

void AnimatedStartButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_enabled && m_onPressed) {
        m_onPressed();
        return;
    }
    // Other keys, and the start keys while disabled, go to the base class, which leaves them for
    // the parent.
    QWidget::keyPressEvent(event);
}

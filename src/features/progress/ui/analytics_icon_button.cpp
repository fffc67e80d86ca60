/*
 * Shows a pulsing button once its state object reports data for the subject, and opens the
 * analytics page on a click. The constructor connects to the state before giving it the subject
 * key; each change report then decides on visibility. Painting reads the pulse's current value,
 * and a click reads the stored options, so a later change of subject reaches both the lookup and
 * the page.
 */
#include "features/progress/ui/analytics_icon_button.h"

#include "features/progress/analytics_button_state.h"
#include "features/progress/ui/analytics_page.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

constexpr int kPulseMs = 1500;

} // namespace

AnalyticsIconButton::AnalyticsIconButton(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
    , m_state(new AnalyticsButtonState(this))
    , m_pulse(new AnimationController(this, kPulseMs))
    , m_loops(new IdlePausableLoops(this))
{
    setObjectName(QStringLiteral("analytics:") + m_options.subjectKey);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, so showing the parent does not bring the button up with it.
    hide();
    connect(m_state, &AnalyticsButtonState::changed, this, [this] {
        const bool shown = !m_state->isLoading() && m_state->hasData();
        if (shown == isVisible())
            return;
        // Visibility changes before the row is measured, because a layout leaves hidden widgets
        // out of its size.
        setVisible(shown);
        // A chip row that sized itself to its chips makes room for the button.
        if (QWidget *row = parentWidget(); row && row->layout())
            row->adjustSize();
    });
    connect(m_pulse, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    m_loops->idleLoop(m_pulse, [c = m_pulse] { c->repeat(true); }, 0.0);
    connect(this, &QAbstractButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(showAnalyticsPage(this, m_options.isTablet, m_options.languageCode, m_options.subjectKey, m_options.subjectTitle),
                        QStringLiteral("[Analytics] "));
    });
    // Last, so that a result arriving during this call already finds the handler connected.
    m_state->setSubjectKey(m_options.subjectKey);
}

void AnalyticsIconButton::setSubjectKey(const QString &subjectKey, const QString &subjectTitle)
{
    // Stored before the early return, so a new title for the same subject still reaches the page.
    m_options.subjectTitle = subjectTitle;
    if (subjectKey == m_options.subjectKey)
        return;
    m_options.subjectKey = subjectKey;
    setObjectName(QStringLiteral("analytics:") + subjectKey);
    m_state->setSubjectKey(subjectKey);
}

QColor AnalyticsIconButton::iconColor() const
{
    if (m_options.color)
        return *m_options.color;
    return m_options.isPapercraft ? QColor(0xFF5D4037) : QColor(0xFF6C63FF);
}

// For the default size 17 this is (17 + 8) * 1.15 = 28.75, rounded up to 29. The 1.15 is the peak
// scale in paintEvent, and the two must change together; a fixed hint keeps neighbours still
// during the pulse.
QSize AnalyticsIconButton::sizeHint() const
{
    // Room for the tile at its largest.
    const int side = int(std::ceil((m_options.size + 8) * 1.15));
    return {side, side};
}

void AnalyticsIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Tile and icon grow together around the centre: at size 17 the tile goes from 25 to 28.75 and
    // the icon from 17 to 19.55.
    const double scale = 1.0 + 0.15 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_pulse->value());
    const double tile = (m_options.size + 8) * scale;
    const QRectF box(QPointF(width() / 2.0 - tile / 2, height() / 2.0 - tile / 2), QSizeF(tile, tile));
    p.setPen(Qt::NoPen);
    p.setBrush(Colors::withOpacity(iconColor(), 0.15));
    p.drawRoundedRect(box, 6, 6);
    const double icon = m_options.size * scale;
    Icons::paint(p, QRectF(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), QStringLiteral("round/insights"), iconColor());
}

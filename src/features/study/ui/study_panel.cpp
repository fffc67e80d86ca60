/*
 * Moves the answer panel between lowered (1) and its open place through one slide animation, whose
 * value is the only record here of where the panel stands. A drag takes the vertical lock and
 * notes its starting point, updates are measured from that point, and the end passes its velocity
 * to the settling step, which picks the resting place and animates there. A drag or a toggle saves
 * the scroll offsets before it changes the answer's visibility, and restores them when that has
 * changed.
 */
#include "features/study/ui/study_panel.h"

#include "toolkit/animation_controller.h"
#include "toolkit/curves.h"

#include <QWidget>

StudyPanelController::StudyPanelController(QWidget *owner)
    : QObject(owner)
    , m_slide(new AnimationController(owner, 300))
{
    m_slide->setValue(1.0);
}

double StudyPanelController::value() const
{
    return m_slide->value();
}

void StudyPanelController::reset()
{
    m_slide->setValue(1.0);
    m_answerVisible = false;
}

void StudyPanelController::_onDragStart(double globalY)
{
    // Halts a settle still running, so the drag starts from the value on screen and the animation
    // does not move the panel against it.
    m_slide->stop();
    if (m_gestureLock == GestureLockType::horizontal)
        return;
    _startGestureLock(GestureLockType::vertical);
    m_isDragging = true;
    m_dragStartY = globalY;
    m_dragStartValue = value();
    saveScrollPositions();
}

void StudyPanelController::_onDragUpdate(double globalY)
{
    if (!m_isDragging || m_gestureLock != GestureLockType::vertical || m_panelTravel <= 0)
        return;
    // Measured from the drag's start, not from the previous event: begun at 500 and now at 530, it
    // passes 30 with the start value.
    m_slide->setValue(PanelRules::dragged(m_dragStartValue, globalY - m_dragStartY, m_panelTravel, value()));
}

void StudyPanelController::_onDragEnd(std::optional<double> velocity)
{
    _settlePanel(velocity.value_or(0));
}

void StudyPanelController::_settlePanel(double velocity)
{
    m_isDragging = false;
    _releaseGestureLock();
    // Read before the animation starts, so the restore below picks the answer's key by the place
    // of release, not by the target.
    const double p = value();
    const PanelRules::Settle s = PanelRules::settle(velocity, p, m_openPosition);
    m_openPosition = s.openPosition;
    if (s.target != p)
        m_slide->animateTo(s.target, PanelRules::kSettleMs, Curves::easeOutCubic());
    const bool changed = s.visible != m_answerVisible;
    m_answerVisible = s.visible;
    if (changed)
        restoreScrollPositions(s.visible, p);
}

void StudyPanelController::_onAnswerPull(double distance)
{
    if (m_panelTravel <= 0)
        return;
    m_slide->setValue(PanelRules::pulled(value(), distance, m_panelTravel));
}

void StudyPanelController::_toggleAnswerView()
{
    // Must come before the flag flips: when the answer is being closed, its offsets are saved only
    // while the flag is still set.
    saveScrollPositions();
    double target;
    if (m_answerVisible) {
        m_answerVisible = false;
        target = 1;
    } else {
        m_answerVisible = true;
        target = m_openPosition;
    }
    // Stays in place when a drag stops this run, and acts at the next completion (made before
    // the run, which completes at once when the panel is already there).
    connect(
        m_slide, &AnimationController::completed, this, [this] { restoreScrollPositions(value() < 1, value()); },
        Qt::SingleShotConnection);
    m_slide->animateTo(target, PanelRules::kSettleMs, Curves::easeOutCubic());
}

namespace {

// From 0.5 up the key is the horizontal one: 0.7 with index 3 gives horizontal_answer_3, 0.4 gives
// vertical_answer_3.
QString answerKey(double p, int index)
{
    return (p >= 0.5 ? QStringLiteral("horizontal_answer_") : QStringLiteral("vertical_answer_")) + QString::number(index);
}

} // namespace

void StudyPanelController::saveScrollPositions()
{
    const QString index = QString::number(m_cardIndex);
    ScrollPositionUtils::saveScrollPosition(QStringLiteral("question_scroll_") + index, m_questionScroll);
    if (!m_answerVisible)
        return;
    // The answer has one scrolling area at every height of the panel, so its offset goes under
    // both keys: a drag across the middle must not restore an older one from the other key.
    ScrollPositionUtils::saveScrollPosition(answerKey(1, m_cardIndex), m_horizontalAnswerScroll);
    ScrollPositionUtils::saveScrollPosition(answerKey(0, m_cardIndex), m_verticalAnswerScroll);
}

void StudyPanelController::restoreScrollPositions(bool withAnswer, double p)
{
    QObject *mounted = parent();
    ScrollPositionUtils::restoreScrollPosition(QStringLiteral("question_scroll_") + QString::number(m_cardIndex), m_questionScroll,
                                               mounted);
    if (withAnswer)
        ScrollPositionUtils::restoreScrollPosition(answerKey(p, m_cardIndex),
                                                   p >= 0.5 ? m_horizontalAnswerScroll : m_verticalAnswerScroll, mounted);
}
